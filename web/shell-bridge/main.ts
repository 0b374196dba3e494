// The injected script's entry. The shell wraps the built script in a function whose parameter
// __QUORVANE_LABEL__ is the window's label, so nothing but the bridge itself reaches the page's globals.
import { installShellBridge, type BridgeHost } from "./bridge";

declare const __QUORVANE_LABEL__: string;

installShellBridge(window as unknown as BridgeHost, __QUORVANE_LABEL__);
