#!/usr/bin/env python3
"""Reads one run of shelf_open_probe --grab (stdin) and prints its figures as one line of key=value pairs.

The probe's regions are, in order: the item area, then the cards that were measured (their first N places).
  first   ms from the key press to the first grab that differs from the picture before it (the window's first frame)
  change  ms to the first grab in which the item area differs from its picture before the press
  map     ms from the key press to the window's MapNotify (-1 when not seen)
  final   ms to the last grab in which the item area changed (the final picture)
  cards   ms to the first grab in which the item area showed something (neither one colour nor the desktop)
  blank   grabs after that, up to the final picture, in which the item area was blank or showed the desktop
  stale   1 when the window's first frame of an opening already showed the item area's cards: a picture left from
          before (the entrance starts from the closed notch, with the item area empty)
  frames  distinct pictures of the whole window from the first frame to the final picture
  fps     those frames per second over that span; gap: the longest time between two of them, ms
  grab    the probe's mean time between grabs, ms (it keeps its 4 ms unless the machine is starved)
  stagger the largest difference, ms, between a card's first visible grab (after its last grab of one colour)
          after the first card's and its designed offset (26 ms per place, capped at place 9); -1 without cards
"""
import sys

STEP_MS = 26.0
frames = []
mapped = -1.0
grabs = 0
end = 0.0
for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    if parts[0] == "frame":
        t = int(parts[1]) / 1000.0
        regions = [(parts[i], int(parts[i + 1])) for i in range(3, len(parts) - 1, 2)]
        frames.append((t, parts[2], regions))
    elif parts[0] == "end":
        end, grabs = int(parts[1]) / 1000.0, int(parts[2])
    elif parts[0] == "map":
        mapped = int(parts[1]) / 1000.0

if len(frames) < 2:
    print("first=-1 change=-1 map=%.1f final=-1 cards=-1 blank=0 stale=0 frames=0 fps=-1 gap=-1 grab=-1 stagger=-1" % mapped)
    sys.exit(0)
before = frames[0]
after = frames[1:]
first = after[0][0]
final = first
previous = before[2][0][0] if before[2] else None
for t, _, regions in after:
    if regions and regions[0][0] != previous:
        final = t
        previous = regions[0][0]
change = next((t for t, _, regions in after if regions and regions[0][0] != before[2][0][0]), -1.0)
cards = next((t for t, _, regions in after if regions and regions[0][1] == 0), -1.0)
stale = 1 if mapped >= 0 and after[0][2] and after[0][2][0][1] == 0 else 0
blank = sum(1 for t, _, regions in after if cards >= 0 and cards < t <= final and regions[0][1] != 0)
span = [t for t, _, _ in after if t <= final]
gaps = [b - a for a, b in zip(span, span[1:])]
fps = (len(span) - 1) * 1000.0 / (span[-1] - span[0]) if len(span) > 1 and span[-1] > span[0] else -1.0
# A card counts as seen from its region's first grab showing something after the last grab of one colour (the
# panel with the card still transparent): the growing panel's edge and shadow cross the upper cards' regions before
# the cards themselves appear, and a card's own pixels may match the desktop's colour (a region "showing the
# desktop" after the panel has covered it says nothing).
seen = []
count = len(before[2]) - 1
for place in range(count):
    at = None
    for t, _, regions in after:
        if t > final:
            break
        if regions[place + 1][1] == 1:
            at = None
        elif regions[place + 1][1] == 0 and at is None:
            at = t
    seen.append(at)
stagger = -1.0
if seen and seen[0] is not None:
    stagger = max(abs((s - seen[0]) - STEP_MS * min(place, 9)) for place, s in enumerate(seen) if s is not None)
print("first=%.1f change=%.1f map=%.1f final=%.1f cards=%.1f blank=%d stale=%d frames=%d fps=%.0f gap=%.1f grab=%.2f stagger=%.1f" %
      (first, change, mapped, final, cards, blank, stale, len(span), fps, max(gaps) if gaps else -1.0,
       end / grabs if grabs else -1.0, stagger))
