// Stores one employee's payment for a period and the repayments of its loan deduction together,
// in the database: an edit gives back what the entry repaid before, and a retry stores nothing
// twice.
import { supabase } from '@/core/supabase';
import { getServiceContext } from '@/core/serviceContext';
import { mapPayrollFromDB } from './personnelMappers';
import type { DbRow, Employee, PayrollEntry } from './personnelTypes';

export interface PayrollPaymentInput {
  employee: Employee;
  period: string;
  daysNotWorked: number;
  deduction: number;
  notes: string;
  /** yyyy-mm-dd */
  paymentDate: string;
}

export async function processPayrollPayment(input: PayrollPaymentInput): Promise<PayrollEntry> {
  await getServiceContext();
  const { data, error } = await supabase.rpc('process_payroll_payment', {
    p_personnel_id: input.employee.id,
    p_periodo: input.period,
    p_fecha_pago: input.paymentDate || null,
    p_dias_no_trabajados: input.daysNotWorked,
    p_abono_prestamo: input.deduction,
    p_notas: input.notes,
  });
  if (error) throw error;
  return mapPayrollFromDB(data as DbRow);
}
