// The labels every screen uses for an expense. Key orders matter: screens list them as given.

export type ExpenseCurrency = 'USD_P2P' | 'BS' | 'COP' | 'EUR_BCV';

export const EXPENSE_CURRENCIES: { code: ExpenseCurrency; label: string; symbol: string }[] = [
  { code: 'USD_P2P', label: '$ p2p', symbol: '$' },
  { code: 'BS', label: 'Bs.D', symbol: 'Bs' },
  { code: 'COP', label: 'COP', symbol: '$' },
  { code: 'EUR_BCV', label: '€ BCV', symbol: '€' },
];

export const EXPENSE_CATEGORIES = {
  alimentacion: { label: 'Alimentación', icon: '🌾' },
  medicamentos: { label: 'Medicamentos', icon: '💊' },
  nomina: { label: 'Nómina', icon: '👷' },
  mantenimiento: { label: 'Mantenimiento', icon: '🔧' },
  combustible: { label: 'Combustible', icon: '⛽' },
  servicios: { label: 'Servicios', icon: '🩺' },
  insumos: { label: 'Insumos', icon: '📦' },
  otros: { label: 'Otros', icon: '📋' },
} as const;

export type ExpenseCategory = keyof typeof EXPENSE_CATEGORIES;

export const TRIAGE_LEVELS = {
  supervivencia: { label: 'Supervivencia', color: 'var(--danger-text)', emoji: '🔴' },
  operacional: { label: 'Operacional', color: '#F59E0B', emoji: '🟡' },
  crecimiento: { label: 'Crecimiento', color: 'var(--success-text)', emoji: '🟢' },
} as const;

export type TriageLevel = keyof typeof TRIAGE_LEVELS;

export const CATEGORY_TRIAGE: Record<string, TriageLevel> = {
  alimentacion: 'supervivencia',
  medicamentos: 'supervivencia',
  nomina: 'operacional',
  mantenimiento: 'crecimiento',
  combustible: 'operacional',
  servicios: 'operacional',
  insumos: 'crecimiento',
  otros: 'crecimiento',
};

export const PAYMENT_STATUSES = {
  pagado: { label: 'Pagado', color: 'var(--success-text)', icon: '✓' },
  pendiente: { label: 'Pendiente', color: '#F59E0B', icon: '⏳' },
  parcial: { label: 'Parcial', color: '#3B82F6', icon: '◐' },
  vencido: { label: 'Vencido', color: 'var(--danger-text)', icon: '⚠' },
} as const;

export type PaymentStatus = keyof typeof PAYMENT_STATUSES;

export const EXPENSE_TYPES = {
  fijo: { label: 'Fijo', icon: '📌' },
  variable: { label: 'Variable', icon: '📊' },
  extraordinario: { label: 'Extraordinario', icon: '⚡' },
} as const;

export type ExpenseType = keyof typeof EXPENSE_TYPES;

export const RECURRENCES = {
  semanal: { label: 'Semanal', multiplierToMonthly: 4.33 },
  quincenal: { label: 'Quincenal', multiplierToMonthly: 2 },
  mensual: { label: 'Mensual', multiplierToMonthly: 1 },
  anual: { label: 'Anual', multiplierToMonthly: 1 / 12 },
  unico: { label: 'Único', multiplierToMonthly: 0 },
} as const;

export type Recurrence = keyof typeof RECURRENCES;

export const currencyInfo = (code: string | null | undefined) =>
  EXPENSE_CURRENCIES.find((c) => c.code === code) ?? EXPENSE_CURRENCIES[2];

export const categoryInfo = (key: string) =>
  (EXPENSE_CATEGORIES as Record<string, { label: string; icon: string }>)[key] ?? {
    label: key || 'Otros',
    icon: '📋',
  };
