// The records the personnel screen works with; stored dates reach it as dd/mm/yyyy.

export interface Employee {
  id: string;
  nombre: string;
  documento: string;
  cargo: string;
  fecha_ingreso: string;
  activo: boolean;
  salario_cop: number;
  salario_usd_efectivo: number;
  salario_bs: number;
}

/** One repayment of a loan; `id` is the row's, which the spreadsheet export keeps. */
export interface EmployeeLoanPayment {
  id?: string;
  fecha: string;
  monto: number;
  payroll_id?: string;
}

export interface EmployeeLoan {
  id: string;
  personnel_id: string;
  fecha: string;
  monto: number;
  descripcion: string;
  saldo_pendiente: number;
  pagos: EmployeeLoanPayment[];
}

export interface PayrollEntry {
  id?: string;
  personnel_id: string;
  periodo: string;
  fecha_pago: string;
  salario_base_cop: number;
  salario_usd_efectivo: number;
  salario_bs: number;
  dias_no_trabajados: number;
  descuento_dias: number;
  abono_prestamo: number;
  total_neto_cop: number;
  total_neto_usd: number;
  total_neto_bs: number;
  tasa_bcv: number;
  notas: string;
}

/** The host's `Personnel` record, as the spreadsheet export hands it over. */
export interface HostPersonnel {
  id: string;
  nombre: string;
  documento: string;
  cargo: string;
  fecha_inicio: string;
  fecha_salida?: string;
  pago_cop_monto: number;
  pago_cop_pct: number;
  pago_usd_monto: number;
  pago_usd_pct: number;
  pago_bs_monto: number;
  pago_bs_pct: number;
}

export type DbRow = Record<string, unknown>;
