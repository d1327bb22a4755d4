import { PERMISSION_AREA_LABELS } from '@/access/permissions';
import { MODULES } from '../moduleList';

/** The role editor's name of every permission area: each module's own, then the others. */
export const MODULE_PERMISSION_LABELS: Record<string, string> = {
  ...Object.fromEntries(
    MODULES.flatMap((m) => (m.permission ? [[m.permission.key, m.permission.label]] : [])),
  ),
  ...PERMISSION_AREA_LABELS,
};
