// The plan import: the host reads the file the user picked, the page turns it into the plan and
// the screen saves it into the document.
import { invokeDesktopCommand, isDesktopShell, openDesktopFileDialog } from '@/platform/bridge';
import { parseDxfMap } from './dxfMap';
import type { DxfMap, PotrerosData } from './potreroTypes';
import { failureText } from '@/ui/notices/failureText';

export const DESKTOP_ONLY_MESSAGE =
  'La importación de archivos DXF solo está disponible en la app de escritorio.';
export const UNREADABLE_MESSAGE = 'No se pudo leer el archivo DXF';
export const IMPORTED_MESSAGE = 'Archivo DXF importado correctamente';
export const IMPORT_FAILED_PREFIX = 'Error al importar archivo DXF: ';

export const messageOf = (error: unknown): string => failureText(error, UNREADABLE_MESSAGE);

export interface ImportDeps {
  /** Applies the change to the document through the screen's save step; fails with the save's error. */
  save: (change: (doc: PotrerosData) => PotrerosData) => Promise<void>;
  success: (message: string) => void;
  error: (message: string) => void;
  /** Told while the import runs. */
  busy?: (working: boolean) => void;
}

export async function importDxfPlan(deps: ImportDeps): Promise<void> {
  if (!isDesktopShell()) {
    deps.error(DESKTOP_ONLY_MESSAGE);
    return;
  }
  deps.busy?.(true);
  try {
    const path = await openDesktopFileDialog(['dxf']);
    if (!path) return;
    const text = await invokeDesktopCommand<string>('read_dxf_file', { path });
    if (typeof text !== 'string' || text === '') throw new Error(UNREADABLE_MESSAGE);
    const plan: DxfMap = parseDxfMap(text);
    await deps.save((doc) => ({ ...doc, dxfData: plan }));
    deps.success(IMPORTED_MESSAGE);
  } catch (error) {
    console.error('Error importing DXF:', error);
    deps.error(IMPORT_FAILED_PREFIX + messageOf(error));
  } finally {
    deps.busy?.(false);
  }
}
