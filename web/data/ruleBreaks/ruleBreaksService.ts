// The farm's rows that break one of its record rules, as the database's own check names them.
import { supabase } from '@/core/supabase';

export interface RuleBreak {
  /** The rule's id in the list of the farm's rules ("R8"). */
  rule: string;
  table_name: string;
  row_id: string;
  /** What is wrong, in the database's Spanish words. */
  detail: string;
}

/** Every row of the farm that breaks a rule; throws the database's failure. */
export async function loadRuleBreaks(haciendaId: string): Promise<RuleBreak[]> {
  const { data, error } = await supabase.rpc('farm_rule_breaks', { p_hacienda_id: haciendaId });
  if (error) throw error;
  return (data ?? []) as RuleBreak[];
}

const PLACES: Record<string, string> = {
  animals: 'Animales',
  births: 'Nacimientos',
  inventory_movements: 'Inventario',
  milk_lactation_periods: 'Lactaciones',
  milk_weighing_records: 'Pesajes de leche',
  reproduction_cycles: 'Reproducción',
  loans: 'Préstamos',
  loan_payments: 'Abonos de préstamos',
  payroll_payments: 'Nómina',
  expenses: 'Gastos',
  sales: 'Ventas',
};

/** Where a row that breaks a rule lives, in the words of the screens; unknown tables as named. */
export function ruleBreakPlace(table: string): string {
  return PLACES[table] ?? table;
}
