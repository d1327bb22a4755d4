import { saveExport } from '@/reports/export/saveExport';
import { buildPlanWorkbook, type PlanWorkbookInput } from './planReport';

/** Writes the plan workbook and hands it to the platform as plan_sanitario_<local date>.xlsx. */
export async function exportPlanWorkbook(input: PlanWorkbookInput): Promise<string> {
  const XLSX = await import('xlsx');
  const bytes = XLSX.write(buildPlanWorkbook(XLSX, input), {
    bookType: 'xlsx',
    type: 'array',
  }) as ArrayBuffer;
  return saveExport('plan_sanitario', 'xlsx', new Uint8Array(bytes));
}
