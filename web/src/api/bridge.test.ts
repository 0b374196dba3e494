import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, removeFakeShell } from "../test/fakeShell";
import { currentWindowLabel, hasShellBridge } from "./bridge";

afterEach(removeFakeShell);

describe("shell bridge detection", () => {
  it("finds no bridge in a plain browser; the window is then main", () => {
    expect(hasShellBridge()).toBe(false);
    expect(currentWindowLabel()).toBe("main");
  });

  it("finds the injected bridge and reads the window label from it", () => {
    installFakeShell("settings");
    expect(hasShellBridge()).toBe(true);
    expect(currentWindowLabel()).toBe("settings");
  });

  it("falls back to main when the label cannot be read", () => {
    const shell = installFakeShell();
    Object.defineProperty(shell, "label", {
      get() {
        throw new Error("torn down");
      },
    });
    expect(currentWindowLabel()).toBe("main");
  });
});
