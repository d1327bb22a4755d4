import { useMemo } from 'react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { todayDisplayDate, todayIsoDate } from '@/reports/template/reportDates';
import type { ReportColumn } from '@/reports/reportTypes';
import { saveFile } from '@/platform/bridge';
import { formatPayrollPeriod } from '../services/payrollCalculations';
import {
  buildPayrollWorkbook,
  payrollReportRows,
  payrollTotals,
  type PayrollReportRow,
} from '../services/payrollReport';
import type { Employee, PayrollEntry } from '../services/personnelTypes';
import { money } from './personnelFormat';

const XLSX_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

const COLUMNS: ReportColumn<PayrollReportRow>[] = [
  { key: '_idx', header: '#', width: '28px', align: 'center' },
  {
    key: '_nombre',
    header: 'Empleado',
    width: '130px',
    align: 'left',
    bold: true,
    render: (value, row) => (
      <div>
        <div style={{ fontWeight: 700, color: '#111827' }}>{String(value)}</div>
        {row._documento && <div style={{ fontSize: 9, color: '#9CA3AF' }}>{row._documento}</div>}
      </div>
    ),
  },
  { key: '_cargo', header: 'Cargo', width: '90px', align: 'left' },
  {
    key: 'salario_base_cop',
    header: 'Salario Base',
    width: '90px',
    align: 'right',
    format: (v) => money(Number(v) || 0),
  },
  {
    key: '_deductions',
    header: 'Deducciones',
    align: 'right',
    render: (v) =>
      Number(v) > 0 ? (
        <span style={{ color: '#DC2626' }}>-{money(Number(v))}</span>
      ) : (
        <span style={{ color: '#6B7280' }}>-</span>
      ),
  },
  {
    key: 'total_neto_cop',
    header: 'Neto COP',
    width: '90px',
    align: 'right',
    bold: true,
    format: (v) => money(Number(v)),
  },
  {
    key: 'total_neto_usd',
    header: 'Neto USD',
    width: '80px',
    align: 'right',
    format: (v) => money(Number(v)),
  },
];

interface Props {
  payments: PayrollEntry[];
  employees: Employee[];
  period: string;
  onClose: () => void;
}

/** "INFORME DE NOMINA" of the current period, as PDF, Excel or JPG. */
export function PayrollReport({ payments, employees, period, onClose }: Props) {
  const { getDisplayName } = useHacienda();
  const rows = useMemo(() => payrollReportRows(payments, employees, period), [payments, employees, period]);
  const totals = payrollTotals(rows);
  const label = formatPayrollPeriod(period);
  const farmName = getDisplayName();
  const generated = todayDisplayDate();

  const exportExcel = async () => {
    const XLSX = await import('xlsx');
    const book = buildPayrollWorkbook(XLSX, { rows, employees, farmName, periodLabel: label, generated });
    const bytes = XLSX.write(book, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer;
    return saveFile(`nomina_${period}_${todayIsoDate()}.xlsx`, new Uint8Array(bytes), XLSX_TYPE);
  };

  return (
    <ExportReportModal
      title="INFORME DE NOMINA"
      subtitle={`${label} • ${rows.length} empleados`}
      filenameBase={`nomina_${period}`}
      footerLabel="Informe de Nómina"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'jpg']}
      templatePreset="payroll-ledger"
      stats={[
        { label: 'Total Empleados', value: String(totals.count) },
        { label: 'Total COP', value: money(totals.cop) },
        { label: 'Total USD', value: money(totals.usd) },
        { label: 'Deducciones', value: money(totals.deductions) },
      ]}
      metaFields={[
        { label: 'Fundo', value: farmName },
        { label: 'Periodo', value: label },
        { label: 'Generado', value: generated },
      ]}
      columns={COLUMNS}
      rows={rows}
      onClose={onClose}
      onExportExcel={exportExcel}
    />
  );
}
