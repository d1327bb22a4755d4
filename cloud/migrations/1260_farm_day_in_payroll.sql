-- The farm's own day in payroll and loans (see 0160_farm_time_zone.sql): a loan, a repayment or
-- a payment saved without its date takes the farm's today, not the server's.
call public.default_to_farm_today('public.loans', 'fecha');
call public.default_to_farm_today('public.payroll_payments', 'fecha_pago');
