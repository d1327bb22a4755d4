import { todayIsoDate } from '../template/reportDates';

export type ExportExtension = 'pdf' | 'jpg' | 'png' | 'xlsx' | 'csv';

export const EXPORT_MIME: Record<ExportExtension, string> = {
  pdf: 'application/pdf',
  jpg: 'image/jpeg',
  png: 'image/png',
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  csv: 'text/csv;charset=utf-8',
};

/** <base>_<the farm's date>.<ext> */
export function exportFileName(base: string, ext: ExportExtension, now: Date = new Date()): string {
  return `${base}_${todayIsoDate(now)}.${ext}`;
}
