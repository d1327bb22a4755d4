import { describe, expect, it, vi } from "vitest";
import { resendingUnsent } from "./resendUnsentRequests";

function failure(code: string): TypeError {
  return Object.assign(new TypeError("fetch failed"), {
    cause: Object.assign(new Error(code), { code }),
  });
}

describe("sending again a request whose connection broke while it was written", () => {
  it.each([
    ["EPIPE once, then an answer", [failure("EPIPE")], 2, "answered"],
    [
      "EPIPE on every attempt",
      [failure("EPIPE"), failure("EPIPE"), failure("EPIPE")],
      3,
      "EPIPE",
    ],
    [
      "a reset while the answer was awaited",
      [failure("ECONNRESET")],
      1,
      "ECONNRESET",
    ],
    ["a refused connection", [failure("ECONNREFUSED")], 1, "ECONNREFUSED"],
  ])("%s", async (_case, failures, calls, outcome) => {
    const queue = [...failures];
    const send = vi.fn(async () => {
      const next = queue.shift();
      if (next) throw next;
      return new Response("answered");
    });
    const result = resendingUnsent(send)("http://127.0.0.1:1/rest/v1/sales", {
      method: "POST",
      body: '[{"litros":1}]',
    });
    if (outcome === "answered")
      await expect((await result).text()).resolves.toBe("answered");
    else
      await expect(result).rejects.toMatchObject({ cause: { code: outcome } });
    expect(send).toHaveBeenCalledTimes(calls);
  });

  it("never sends a streamed body twice", async () => {
    const send = vi.fn(async () => {
      throw failure("EPIPE");
    });
    const body = new ReadableStream({ start: (c) => c.close() });
    await expect(
      resendingUnsent(send)("http://127.0.0.1:1/x", { method: "POST", body }),
    ).rejects.toThrow("fetch failed");
    expect(send).toHaveBeenCalledTimes(1);
  });
});
