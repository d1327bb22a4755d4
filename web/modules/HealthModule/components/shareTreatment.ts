import { formatForSharing } from '../services/treatmentText';
import type { ActiveTreatment } from '../services/activeTreatmentTypes';

/** Hands the treatment's text to the system share sheet, or copies it when there is none. */
export async function shareTreatment(treatment: ActiveTreatment): Promise<void> {
  const text = formatForSharing(treatment);
  if (typeof navigator.share === 'function') {
    try {
      await navigator.share({ text });
      return;
    } catch {
      // A refused or cancelled share falls back to the clipboard.
    }
  }
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    console.error('No se pudo copiar el tratamiento:', error);
  }
}
