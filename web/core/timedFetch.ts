/** Account calls that get no answer in this time fail, so a screen never waits forever. */
export const AUTH_REQUEST_TIMEOUT_MS = 20_000;

/**
 * fetch with a time-out on the account service's requests only: table reads and file
 * uploads may rightly take longer (a large backup), sign-in should not.
 */
export function timedFetch(base: typeof fetch = fetch, timeoutMs = AUTH_REQUEST_TIMEOUT_MS): typeof fetch {
  return (input, init) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    if (!url.includes('/auth/v1/')) return base(input, init);
    const timeout = AbortSignal.timeout(timeoutMs);
    const signal = init?.signal ? AbortSignal.any([init.signal, timeout]) : timeout;
    return base(input, { ...init, signal });
  };
}
