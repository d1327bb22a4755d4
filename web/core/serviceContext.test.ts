import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const session = vi.hoisted(() => ({ current: null as null | { user: { id: string } }, reads: 0 }));
vi.mock('./supabase', () => ({
  supabase: {
    auth: {
      getSession: async () => {
        session.reads++;
        return { data: { session: session.current } };
      },
    },
  },
}));

import {
  getServiceContext,
  haciendaScope,
  logTelemetry,
  profileStamp,
  serviceContextOf,
  sharedServiceContext,
  requireHaciendaId,
  setHaciendasLoadState,
  setStampProfileId,
  withHacienda,
  writeActiveHaciendaId,
} from './serviceContext';

function fakeQuery() {
  const filters: [string, string][] = [];
  const query = {
    filters,
    eq(column: string, value: string) {
      filters.push([column, value]);
      return query;
    },
  };
  return query;
}

describe('withHacienda', () => {
  let errors: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    errors = vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    errors.mockRestore();
    setHaciendasLoadState('unknown');
  });

  it('filters by the farm whatever the load state', () => {
    setHaciendasLoadState('populated');
    expect(withHacienda(fakeQuery(), 'h-1').filters).toEqual([['hacienda_id', 'h-1']]);
  });

  it('refuses a missing farm once the user is known to have farms', () => {
    setHaciendasLoadState('populated');
    const query = fakeQuery();
    expect(() => withHacienda(query, null)).toThrow(
      '[serviceContext] withHacienda called with null haciendaId, but the current user has haciendas (state=populated). This is a multi-tenancy leak — `activeHaciendaId` leaked to null while haciendas exist. Caller must always pass a valid hacienda_id when the user has at least one hacienda. See AUDIT_ROADMAP_2026-04-26.md Fase 1.3.1.',
    );
    expect(query.filters).toEqual([]);
    expect(errors).not.toHaveBeenCalled();
  });

  it('logs exactly one telemetry line and reads unfiltered while the farm list loads', () => {
    setHaciendasLoadState('unknown');
    const query = fakeQuery();
    expect(withHacienda(query, '')).toBe(query);
    expect(query.filters).toEqual([]);
    expect(errors).toHaveBeenCalledTimes(1);
    expect(errors).toHaveBeenCalledWith(
      '[telemetry] serviceContext.withHacienda: withHacienda skipped hacienda_id filter while haciendas load was in flight (state=unknown)',
      { table: undefined, haciendaId: undefined, reason: 'read-during-unknown-boot-window' },
    );
  });

  it('reads unfiltered and silently for a user without farms', () => {
    setHaciendasLoadState('empty');
    const query = fakeQuery();
    expect(withHacienda(query, null).filters).toEqual([]);
    expect(errors).not.toHaveBeenCalled();
  });
});

describe('getServiceContext', () => {
  afterEach(() => {
    session.current = null;
    window.localStorage.clear();
  });

  it('fails without a signed-in user', async () => {
    await expect(getServiceContext()).rejects.toThrow('No authenticated user');
  });

  it("reads each user's own remembered farm, null when none was stored", async () => {
    writeActiveHaciendaId('ana', 'farm-a');
    session.current = { user: { id: 'beto' } };
    expect(await getServiceContext()).toEqual({ userId: 'beto', haciendaId: null });
    writeActiveHaciendaId('beto', 'farm-b');
    expect(await getServiceContext()).toEqual({ userId: 'beto', haciendaId: 'farm-b' });
    session.current = { user: { id: 'ana' } };
    expect(await getServiceContext()).toEqual({ userId: 'ana', haciendaId: 'farm-a' });
  });

  it('gives a known user the context the session read would give, without reading it', async () => {
    writeActiveHaciendaId('ana', 'farm-a');
    session.reads = 0;
    expect(serviceContextOf('ana')).toEqual({ userId: 'ana', haciendaId: 'farm-a' });
    expect(serviceContextOf('beto')).toEqual({ userId: 'beto', haciendaId: null });
    expect(session.reads).toBe(0);
    session.current = { user: { id: 'ana' } };
    expect(await getServiceContext()).toEqual(serviceContextOf('ana'));
  });

  it('reads the session once for all the reads of one shared reader, again for a new one', async () => {
    writeActiveHaciendaId('ana', 'farm-a');
    session.current = { user: { id: 'ana' } };
    session.reads = 0;
    const read = sharedServiceContext();
    const answers = await Promise.all([read(), read()]);
    expect(await read()).toEqual({ userId: 'ana', haciendaId: 'farm-a' });
    expect(answers).toEqual([await read(), await read()]);
    expect(session.reads).toBe(1);
    session.current = { user: { id: 'beto' } };
    expect(await sharedServiceContext()()).toEqual({ userId: 'beto', haciendaId: null });
    expect(session.reads).toBe(2);
  });

  it('fails each read of a shared reader without a signed-in user', async () => {
    const read = sharedServiceContext();
    await expect(read()).rejects.toThrow('No authenticated user');
    await expect(read()).rejects.toThrow('No authenticated user');
  });
});

describe('row stamps', () => {
  it('adds no key for a missing farm or profile', () => {
    setStampProfileId(null);
    expect({ code: 'A1', ...haciendaScope(null), ...profileStamp() }).toEqual({ code: 'A1' });
    setStampProfileId('p-1');
    expect({ ...haciendaScope('h-1'), ...profileStamp() }).toEqual({
      hacienda_id: 'h-1',
      created_by_profile_id: 'p-1',
    });
    setStampProfileId(null);
  });

  it.each([null, undefined, ''])('requireHaciendaId refuses %j', (id) => {
    expect(() => requireHaciendaId(id)).toThrow(
      'hacienda_id is required. Complete farm setup before using offline features.',
    );
  });
});

describe('logTelemetry', () => {
  it('logs a text given instead of an error as the message', () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    logTelemetry({ op: 'x.y', table: 'animals', haciendaId: 'h', extra: { n: 1 } }, 'boom');
    expect(errors).toHaveBeenCalledWith('[telemetry] x.y: boom', {
      table: 'animals',
      haciendaId: 'h',
      n: 1,
    });
    errors.mockRestore();
  });
});
