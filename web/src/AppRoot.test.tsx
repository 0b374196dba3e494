import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { AppRoot } from "./AppRoot";
import { NO_SHELL_ERROR } from "./api/commands";
import { installFakeShell, removeFakeShell, settingsFixture } from "./test/fakeShell";

let container: HTMLElement;

beforeEach(() => {
  document.title = "Quorvane";
  container = document.createElement("div");
  document.body.appendChild(container);
});

afterEach(() => {
  render(null, container);
  container.remove();
  removeFakeShell();
});

async function mount() {
  await act(async () => {
    render(<AppRoot />, container);
  });
  // Let the settings answer arrive and the page render it.
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

describe("AppRoot", () => {
  it("shows the window label and the loaded settings, then reports ready", async () => {
    const shell = installFakeShell("settings", (command) => {
      if (command === "get_app_settings") return settingsFixture;
      throw `Command ${command} not found`;
    });
    await mount();

    expect(shell.invoke).toHaveBeenCalledWith("get_app_settings", {});
    expect(container.querySelector("h1")?.textContent).toBe("Quorvane — settings");
    const summary = container.querySelector(".settings-summary")?.textContent ?? "";
    for (const shown of ["Items7", "Pinned2", "Themefrosted", "Onboardingpending"]) {
      expect(summary).toContain(shown);
    }
    expect(container.querySelector("[role=alert]")).toBeNull();
    expect(document.title).toBe("Quorvane ready: settings");
  });

  it.each([
    ["the command's error text", () => installFakeShell("main", () => { throw "database error"; }), "database error"],
    ["the missing shell", () => {}, NO_SHELL_ERROR],
  ])("shows %s when the settings cannot be loaded", async (_what, setup, text) => {
    setup();
    await mount();

    expect(container.querySelector("h1")?.textContent).toBe("Quorvane — main");
    expect(container.querySelector("[role=alert]")?.textContent).toBe(text);
    expect(container.querySelector(".settings-summary")).toBeNull();
    expect(document.title).toBe(`Quorvane error: ${text}`);
  });
});
