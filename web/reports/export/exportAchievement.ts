import { supabase } from '@/core/supabase';

// A saved report counts toward the user's level; the level reads the mark back.
const EXPORT_PREFIX = 'exported-report:';

/** Whether the user has saved a report on this device. */
export function hasExportedReport(userId: string): boolean {
  try {
    return localStorage.getItem(EXPORT_PREFIX + userId) === 'true';
  } catch {
    return false;
  }
}

/** Marks the export achievement; report exports call it after a successful export. */
export function markReportExported(userId: string): void {
  try {
    localStorage.setItem(EXPORT_PREFIX + userId, 'true');
  } catch {
    // The achievement waits for the next export.
  }
}

/** Marks the export achievement of whoever is signed in; never fails the export it follows. */
export async function noteReportExported(): Promise<void> {
  try {
    const { data } = await supabase.auth.getSession();
    if (data.session) markReportExported(data.session.user.id);
  } catch {
    // The achievement waits for the next export.
  }
}
