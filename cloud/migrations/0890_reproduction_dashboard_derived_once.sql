-- The reproduction dashboard derives its cycles once per read. Before, a read derived every
-- cycle twice (once to store the derived fields, once more for the figures it shows beside
-- them), and the planner took the farm's parameters for a thousand rows, so each derivation of
-- 5,000 cycles was planned as five million and paid for a JIT compilation on top.

-- One cycle's derived fields as reproduction_cycle_states answers them, to hold a derivation
-- while it is both stored and shown.
create type public.reproduction_cycle_state as (
  id uuid, waiting_period_days integer, cycle_status text, pregnancy_status text,
  conception_service_event_id uuid, conception_date date, open_days integer,
  postpartum_days integer, next_heat_due_date date, next_check_due_date date,
  next_reproduction_due_date date, next_reproduction_action text, is_due boolean,
  last_service_date date, last_service_mode text, last_heat_date date, last_check_date date,
  last_check_result text, total_services integer
);

-- The functions that hold a derivation in it (reproduction_store_states, reproduction_refresh_cycles,
-- reproduction_dashboard_rows) live in cloud/schema/0800_reproduction/0891_*.sql.
