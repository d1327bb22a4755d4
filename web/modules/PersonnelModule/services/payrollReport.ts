// The payroll report of one period: its rows, figures and the Excel workbook of two sheets.
import type { WorkBook } from 'xlsx';
import type { Employee, PayrollEntry } from './personnelTypes';

type SheetJs = typeof import('xlsx');

export interface PayrollReportRow extends PayrollEntry {
  _idx: number;
  _nombre: string;
  _documento: string;
  _cargo: string;
  _deductions: number;
}

/** The period's payments, largest net first, with the employee's name, document and job. */
export function payrollReportRows(
  payments: PayrollEntry[],
  employees: Employee[],
  period: string,
): PayrollReportRow[] {
  const byId = new Map(employees.map((e) => [e.id, e]));
  return payments
    .filter((p) => p.periodo === period)
    .sort((a, b) => b.total_neto_cop - a.total_neto_cop)
    .map((p, i) => {
      const employee = byId.get(p.personnel_id);
      return {
        ...p,
        _idx: i + 1,
        _nombre: employee?.nombre || 'Desconocido',
        _documento: employee?.documento ?? '',
        _cargo: employee?.cargo ?? '',
        _deductions: p.descuento_dias + p.abono_prestamo,
      };
    });
}

export function payrollTotals(rows: PayrollReportRow[]) {
  return {
    count: rows.length,
    cop: rows.reduce((s, r) => s + r.total_neto_cop, 0),
    usd: rows.reduce((s, r) => s + r.total_neto_usd, 0),
    deductions: rows.reduce((s, r) => s + r._deductions, 0),
  };
}

const PAGOS_HEADERS = [
  '#',
  'Empleado',
  'Documento',
  'Cargo',
  'Salario Base COP',
  'USD Efectivo',
  'Días No Trabajados',
  'Descuento Días',
  'Abono Préstamo',
  'Neto COP',
  'Neto USD',
  'Notas',
];
const PAGOS_WIDTHS = [4, 22, 14, 16, 16, 14, 18, 16, 16, 14, 14, 20];

export interface PayrollWorkbookInput {
  rows: PayrollReportRow[];
  employees: Employee[];
  farmName: string;
  periodLabel: string;
  generated: string;
}

export function buildPayrollWorkbook(XLSX: SheetJs, input: PayrollWorkbookInput): WorkBook {
  const totals = payrollTotals(input.rows);
  const book = XLSX.utils.book_new();
  const summary = XLSX.utils.aoa_to_sheet([
    ['INFORME DE NOMINA'],
    [input.farmName],
    [`Periodo: ${input.periodLabel}`],
    [`Generado: ${input.generated}`],
    [],
    ['RESUMEN'],
    ['Total Empleados', totals.count],
    ['Total COP', totals.cop],
    ['Total USD', totals.usd],
    ['Deducciones', totals.deductions],
  ]);
  summary['!cols'] = [{ wch: 24 }, { wch: 20 }];
  XLSX.utils.book_append_sheet(book, summary, 'Resumen');

  const known = new Set(input.employees.map((e) => e.id));
  const pagos = XLSX.utils.aoa_to_sheet([
    PAGOS_HEADERS,
    ...input.rows.map((r) => [
      r._idx,
      // The sheet leaves a payment of an employee no longer on the list without a name.
      known.has(r.personnel_id) ? r._nombre : '',
      r._documento,
      r._cargo,
      r.salario_base_cop,
      r.salario_usd_efectivo,
      r.dias_no_trabajados,
      r.descuento_dias,
      r.abono_prestamo,
      r.total_neto_cop,
      r.total_neto_usd,
      r.notas || '',
    ]),
  ]);
  pagos['!cols'] = PAGOS_WIDTHS.map((wch) => ({ wch }));
  XLSX.utils.book_append_sheet(book, pagos, 'Pagos');
  return book;
}
