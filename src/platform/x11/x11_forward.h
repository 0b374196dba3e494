#pragma once

// Xlib's handle types for the headers of this folder, declared without including Xlib (whose macros None, Bool,
// Status, True, False and Success would leak into every includer). Each matches Xlib's own typedef.
typedef struct _XDisplay Display;
typedef union _XEvent XEvent;
typedef unsigned long Atom;
typedef unsigned long Window;
typedef unsigned long Time;
