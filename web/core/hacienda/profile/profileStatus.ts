/** A status line of the farm profile: "✅ …" for success, "❌ …" for failure. */
export type ProfileStatus = string | null;

export function statusTone(status: string): 'success' | 'danger' {
  return status.startsWith('✅') ? 'success' : 'danger';
}

/** The text after the mark and its blank. */
export function statusText(status: string): string {
  return [...status].slice(2).join('').trim();
}

export const LOGO_MAX_BYTES = 2_097_152;

/** Why a chosen logo file is refused before it is read, or null when it may be read. */
export function logoFileProblem(file: { type: string; size: number }): string | null {
  if (!file.type.startsWith('image/')) return '❌ Por favor selecciona una imagen válida';
  if (file.size > LOGO_MAX_BYTES) return '❌ La imagen no debe superar 2MB';
  return null;
}

/** The tax-id save is enabled when the trimmed field differs from what is stored. */
export function rifChanged(field: string, stored: string | null | undefined): boolean {
  return field.trim() !== (stored ?? '');
}
