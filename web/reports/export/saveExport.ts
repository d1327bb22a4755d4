import { saveFile } from '@/platform/bridge';
import { noteReportExported } from './exportAchievement';
import { EXPORT_MIME, exportFileName, type ExportExtension } from './fileNames';

/** Hands the file to the platform's saving under its dated name; a cancel arrives as a failure. */
export async function saveExport(
  base: string,
  ext: ExportExtension,
  data: Uint8Array | Blob | string,
): Promise<string> {
  const status = await saveFile(exportFileName(base, ext), data, EXPORT_MIME[ext]);
  // A saved report counts toward the user's level.
  void noteReportExported();
  return status;
}
