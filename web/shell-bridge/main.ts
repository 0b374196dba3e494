// The injected script's entry. The shell wraps the built script in a function whose parameter
// __QUORVANE_LABEL__ is the window's label and whose __QUORVANE_TOKEN__ the token the shell answers only
// with, so nothing but the bridge itself reaches the page's globals or the token.
import { installShellBridge, type BridgeHost } from "./bridge";

declare const __QUORVANE_LABEL__: string;
declare const __QUORVANE_TOKEN__: string;

installShellBridge(window as unknown as BridgeHost, __QUORVANE_LABEL__, __QUORVANE_TOKEN__);
