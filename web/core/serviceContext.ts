import { supabase } from './supabase';

/** The signed-in user and the active farm remembered for that user. */
export interface ServiceContext {
  userId: string;
  haciendaId: string | null;
}

/** Whether the farm list is still loading, has farms, or has none. */
export type HaciendasLoadState = 'unknown' | 'populated' | 'empty';

export interface TelemetryContext {
  op: string;
  table?: string;
  haciendaId?: string | null;
  extra?: Record<string, unknown>;
}

const ACTIVE_HACIENDA_KEY = 'corralix_active_hacienda:';

export const MISSING_HACIENDA_MESSAGE =
  'hacienda_id is required. Complete farm setup before using offline features.';

export const HACIENDA_LEAK_MESSAGE =
  '[serviceContext] withHacienda called with null haciendaId, but the current user has haciendas (state=populated). This is a multi-tenancy leak — `activeHaciendaId` leaked to null while haciendas exist. Caller must always pass a valid hacienda_id when the user has at least one hacienda. See AUDIT_ROADMAP_2026-04-26.md Fase 1.3.1.';

// Set by the farm context and the local-profile provider; read on every call.
let haciendasLoadState: HaciendasLoadState = 'unknown';
let stampProfileId: string | null = null;

export function setHaciendasLoadState(state: HaciendasLoadState): void {
  haciendasLoadState = state;
}

export function getHaciendasLoadState(): HaciendasLoadState {
  return haciendasLoadState;
}

export function setStampProfileId(id: string | null): void {
  stampProfileId = id;
}

export function readActiveHaciendaId(userId: string): string | null {
  try {
    return window.localStorage.getItem(ACTIVE_HACIENDA_KEY + userId);
  } catch {
    return null;
  }
}

export function writeActiveHaciendaId(userId: string, haciendaId: string): void {
  try {
    window.localStorage.setItem(ACTIVE_HACIENDA_KEY + userId, haciendaId);
  } catch {
    // Storage refused (private mode, quota): the page works on without a remembered farm.
  }
}

export async function getServiceContext(): Promise<ServiceContext> {
  const { data, error } = await supabase.auth.getSession();
  // A session whose renewal could not reach the server fails with that cause, not as signed out.
  if (error) throw error;
  const userId = data.session?.user?.id;
  if (!userId) throw new Error('No authenticated user');
  return serviceContextOf(userId);
}

/**
 * The context of a user the caller already knows (a screen's signed-in account), without the
 * session read that getServiceContext waits for.
 */
export function serviceContextOf(userId: string): ServiceContext {
  return { userId, haciendaId: readActiveHaciendaId(userId) };
}

/**
 * A reader of the context that reads the session the first time it is called and then gives the
 * same answer, for the reads of one view (an animal record) that all need it.
 */
export function sharedServiceContext(): () => Promise<ServiceContext> {
  let context: Promise<ServiceContext> | null = null;
  return () => (context ??= getServiceContext());
}

/**
 * What a farm-scoped operation does without a farm id: refused once the user is known to have
 * farms, logged while the farm list is loading, allowed for a user without farms.
 */
export function checkMissingHacienda(): void {
  if (haciendasLoadState === 'populated') throw new Error(HACIENDA_LEAK_MESSAGE);
  if (haciendasLoadState === 'unknown') {
    logTelemetry(
      { op: 'serviceContext.withHacienda', extra: { reason: 'read-during-unknown-boot-window' } },
      new Error('withHacienda skipped hacienda_id filter while haciendas load was in flight (state=unknown)'),
    );
  }
}

interface EqFilterable<Q> {
  eq(column: string, value: string): Q;
}

export function withHacienda<Q extends EqFilterable<Q>>(query: Q, haciendaId: string | null | undefined): Q {
  if (haciendaId) return query.eq('hacienda_id', haciendaId);
  checkMissingHacienda();
  return query;
}

export function haciendaScope(haciendaId: string | null | undefined): { hacienda_id?: string } {
  return haciendaId ? { hacienda_id: haciendaId } : {};
}

export function profileStamp(): { created_by_profile_id?: string } {
  return stampProfileId ? { created_by_profile_id: stampProfileId } : {};
}

export function requireHaciendaId(haciendaId: string | null | undefined): string {
  if (!haciendaId) throw new Error(MISSING_HACIENDA_MESSAGE);
  return haciendaId;
}

export function logTelemetry(context: TelemetryContext, error: unknown): void {
  try {
    const message = error instanceof Error ? error.message : String(error);
    console.error(`[telemetry] ${context.op}: ${message}`, {
      table: context.table,
      haciendaId: context.haciendaId,
      ...context.extra,
    });
  } catch {
    // Logging must never break the operation that reports.
  }
}
