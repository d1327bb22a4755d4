import { saveFile } from '../../shell/bridge';
import { EXPORT_MIME, exportFileName, type ExportExtension } from './fileNames';

/** Hands the file to the platform's saving under its dated name; a cancel arrives as a failure. */
export function saveExport(
  base: string,
  ext: ExportExtension,
  data: Uint8Array | Blob | string,
): Promise<string> {
  return saveFile(exportFileName(base, ext), data, EXPORT_MIME[ext]);
}
