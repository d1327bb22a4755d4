// A stand-in for the database client in unit tests: records each request's chain of calls and
// answers it with the next queued result.
export interface RecordedRequest {
  table: string;
  calls: [string, unknown[]][];
}

export interface FakeResult {
  data?: unknown;
  error?: unknown;
  count?: number | null;
}

export function createFakeSupabase(userId: string | null = 'user-1') {
  const requests: RecordedRequest[] = [];
  const answers: FakeResult[] = [];

  const CHAINED = [
    'select',
    'eq',
    'is',
    'not',
    'in',
    'or',
    'ilike',
    'order',
    'range',
    'limit',
    'insert',
    'upsert',
    'update',
    'delete',
    'maybeSingle',
    'single',
  ];

  function builder(request: RecordedRequest) {
    const chain: Record<string, unknown> = {};
    for (const method of CHAINED) {
      chain[method] = (...args: unknown[]) => {
        request.calls.push([method, args]);
        return chain;
      };
    }
    chain.then = (resolve: (value: FakeResult) => unknown) =>
      resolve({ data: null, error: null, ...(answers.shift() ?? {}) });
    return chain;
  }

  const client = {
    from(table: string) {
      const request: RecordedRequest = { table, calls: [] };
      requests.push(request);
      return builder(request);
    },
    // Answered when called, as a function call is; a paging or filter after it is recorded.
    rpc(fn: string, args: unknown) {
      const request: RecordedRequest = { table: `rpc:${fn}`, calls: [['rpc', [args]]] };
      requests.push(request);
      const answer = Promise.resolve<FakeResult>({ data: null, error: null, ...(answers.shift() ?? {}) });
      const chain = answer as Promise<FakeResult> & Record<string, unknown>;
      for (const method of CHAINED) {
        chain[method] = (...args: unknown[]) => {
          request.calls.push([method, args]);
          return chain;
        };
      }
      return chain;
    },
    auth: {
      getSession: async () => ({
        data: { session: userId ? { user: { id: userId } } : null },
      }),
      onAuthStateChange: () => ({ data: { subscription: { unsubscribe() {} } } }),
    },
  };
  return {
    client,
    requests,
    answer: (...results: FakeResult[]) => answers.push(...results),
    reset: () => {
      requests.length = 0;
      answers.length = 0;
    },
  };
}

export function callsOf(request: RecordedRequest, method: string): unknown[][] {
  return request.calls.filter(([name]) => name === method).map(([, args]) => args);
}
