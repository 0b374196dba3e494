import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../test/fakeShell";
import { listenEvent } from "./events";

afterEach(removeFakeShell);

/** A shell whose confirmation of a subscription waits until the test gives it. */
function slowShell() {
  const shell = installFakeShell();
  let confirm: (id: number) => void = () => {};
  const register = shell.listen.getMockImplementation()!;
  shell.listen.mockImplementationOnce((event, handler) => {
    void register(event, handler);
    return new Promise<number>((resolve) => (confirm = resolve));
  });
  return { shell, confirm: (id: number) => confirm(id) };
}

const confirmed = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("listenEvent", () => {
  it("delivers events until removed, and removes the shell's subscription once", async () => {
    const shell = installFakeShell();
    const handler = vi.fn();
    const remove = listenEvent("clipboard-history-changed", handler);
    await confirmed();
    shell.fire("clipboard-history-changed", { id: "a" });
    remove();
    remove();
    shell.fire("clipboard-history-changed", { id: "b" });
    expect(handler.mock.calls).toEqual([[{ id: "a" }]]);
    expect(shell.unlisten).toHaveBeenCalledTimes(1);
  });

  it("removes a subscription that was taken back before the shell confirmed it, and hears nothing meanwhile", async () => {
    const { shell, confirm } = slowShell();
    const handler = vi.fn();
    const remove = listenEvent("shelf-close", handler);
    remove();
    shell.fire("shelf-close", null);
    expect(shell.unlisten).not.toHaveBeenCalled();
    confirm(7);
    await confirmed();
    shell.fire("shelf-close", null);
    expect(handler).not.toHaveBeenCalled();
    expect(shell.unlisten.mock.calls).toEqual([[7]]);
  });
});
