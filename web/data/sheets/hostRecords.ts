// The seven lists in the host's record shapes. The host rejects the whole call when one record
// holds null (or lacks a value) where its record wants text or a number, so every required key is
// filled: text with "", numbers with 0, flags with false. Optional keys and extra keys go as
// they are (the host takes null for the former and skips the latter).
import type { EmployeeLoan, PayrollEntry } from '@/modules/PersonnelModule';

type Kind = 'text' | 'int' | 'number' | 'flag';
type Shape = Readonly<Record<string, Kind>>;

export const HOST_SHAPES = {
  sales: {
    fecha_inicio: 'text',
    fecha_cierre: 'text',
    litros: 'int',
    tipo: 'text',
    precio_cop: 'number',
    precio_usd: 'number',
  },
  personnel: {
    id: 'text',
    nombre: 'text',
    documento: 'text',
    cargo: 'text',
    fecha_inicio: 'text',
    pago_cop_monto: 'number',
    pago_cop_pct: 'number',
    pago_usd_monto: 'number',
    pago_usd_pct: 'number',
    pago_bs_monto: 'number',
    pago_bs_pct: 'number',
  },
  treatments: {
    id: 'text',
    fecha_aplicacion: 'text',
    cantidad: 'int',
    lote: 'text',
    tipo: 'text',
    medicamento: 'text',
    dias_reaplicacion: 'int',
    fecha_proxima: 'text',
    validacion: 'flag',
  },
  inventory: {
    id: 'text',
    date: 'text',
    quantity: 'int',
    lote: 'text',
    owner: 'text',
    action: 'text',
    observation: 'text',
  },
  births: {
    id: 'text',
    date: 'text',
    sex: 'text',
    mother_id: 'text',
    father_id: 'text',
    animal_type: 'text',
    condition: 'text',
    observation: 'text',
  },
  payroll: {
    id: 'text',
    personnel_id: 'text',
    periodo: 'text',
    fecha_pago: 'text',
    monto_cop: 'number',
    monto_usd: 'number',
    monto_bs: 'number',
    dias_perdidos: 'int',
    descuento_dias: 'number',
    abono_prestamo: 'number',
    otras_deducciones: 'number',
    neto_cop: 'number',
    neto_usd: 'number',
    neto_bs: 'number',
    estado: 'text',
  },
  loans: {
    id: 'text',
    personnel_id: 'text',
    fecha: 'text',
    monto_original: 'number',
    monto_pendiente: 'number',
    descripcion: 'text',
  },
  loanPayment: { id: 'text', fecha: 'text', monto: 'number' },
} as const satisfies Record<string, Shape>;

function filled(kind: Kind, value: unknown): unknown {
  switch (kind) {
    case 'text':
      return value == null ? '' : typeof value === 'string' ? value : String(value);
    case 'int':
    case 'number': {
      const n = typeof value === 'number' ? value : Number(value ?? 0);
      return Number.isFinite(n) ? n : 0;
    }
    case 'flag':
      return value === true;
  }
}

/** The record with every required key of `shape` holding a value of its kind. */
export function fillRequired<T extends object>(shape: Shape, record: T): Record<string, unknown> {
  const out = { ...record } as Record<string, unknown>;
  for (const [key, kind] of Object.entries(shape)) out[key] = filled(kind, out[key]);
  return out;
}

/** A birth as the page loads it (only the keys the host reads). */
export interface LoadedBirth {
  id?: string | null;
  date?: string | null;
  sex?: string | null;
  mother_id?: string | null;
  father_id?: string | null;
  animal_type?: string | null;
  weight?: number | null;
  condition?: string | null;
  observation?: string | null;
  photo_path?: string | null;
}

export function toHostBirth(birth: LoadedBirth, now: () => number = Date.now) {
  return {
    id: birth.id ? birth.id : `birth_${now()}`,
    date: birth.date ?? '',
    sex: birth.sex ?? '',
    mother_id: birth.mother_id ?? '',
    father_id: birth.father_id ?? '',
    animal_type: birth.animal_type ?? '',
    weight: birth.weight ?? null,
    condition: birth.condition ?? '',
    observation: birth.observation ?? '',
    photo_path: birth.photo_path ?? null,
  };
}

export function toHostPayrollPayment(entry: PayrollEntry) {
  return fillRequired(HOST_SHAPES.payroll, {
    id: entry.id,
    personnel_id: entry.personnel_id,
    periodo: entry.periodo,
    fecha_pago: entry.fecha_pago,
    monto_cop: entry.salario_base_cop,
    monto_usd: entry.salario_usd_efectivo,
    monto_bs: entry.salario_bs,
    dias_perdidos: Math.trunc(Number(entry.dias_no_trabajados ?? 0)),
    descuento_dias: entry.descuento_dias,
    abono_prestamo: entry.abono_prestamo,
    otras_deducciones: 0,
    nota_deducciones: entry.notas ?? null,
    tasa_bcv: entry.tasa_bcv ?? null,
    neto_cop: entry.total_neto_cop,
    neto_usd: entry.total_neto_usd,
    neto_bs: entry.total_neto_bs,
    estado: 'pagado',
  });
}

/** A loan with its repayments; each repayment goes with its database row id. */
export function toHostLoan(loan: EmployeeLoan) {
  return fillRequired(HOST_SHAPES.loans, {
    id: loan.id,
    personnel_id: loan.personnel_id,
    fecha: loan.fecha,
    monto_original: loan.monto,
    monto_pendiente: loan.saldo_pendiente,
    descripcion: loan.descripcion,
    pagos: (loan.pagos ?? []).map((p) =>
      fillRequired(HOST_SHAPES.loanPayment, {
        id: p.id,
        fecha: p.fecha,
        monto: p.monto,
        ...(p.payroll_id ? { payroll_id: p.payroll_id } : {}),
      }),
    ),
  });
}
