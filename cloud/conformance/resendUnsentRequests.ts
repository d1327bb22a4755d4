// Node's fetch may pick a kept-alive connection that is closing just as it writes to it; the
// write then fails with EPIPE before the server has read a whole request, so nothing was done.
// A browser sends such a request again on a fresh connection; the Node clients of the suites do
// the same, so a loaded machine does not fail a test over a connection the server never served.

type Fetch = typeof globalThis.fetch;

function neverArrived(error: unknown): boolean {
  const cause = (error as { cause?: { code?: unknown } } | null)?.cause;
  return error instanceof TypeError && cause?.code === "EPIPE";
}

/** `send`, with a request whose connection broke while it was being written sent again. */
export function resendingUnsent(send: Fetch, attempts = 3): Fetch {
  return async (input, init) => {
    // A stream or a Request's body is read by the first attempt and cannot be sent twice.
    const replayable =
      !(input instanceof Request) && !(init?.body instanceof ReadableStream);
    for (let attempt = 1; ; attempt += 1) {
      try {
        return await send(input, init);
      } catch (error) {
        if (!replayable || attempt >= attempts || !neverArrived(error))
          throw error;
      }
    }
  };
}

globalThis.fetch = resendingUnsent(globalThis.fetch);
