-- A number column takes numbers only: PostgreSQL's numeric also takes 'NaN' and the infinities
-- (a price sent as the text "NaN" through the API was stored, and poisoned every total that
-- added it up). The trigger's arguments name the table's number columns; the first one holding
-- such a value (and, on an update, changing to it) is refused in Spanish, naming the value and
-- the column as the gateway names a value it cannot read.
create or replace function public.refuse_non_number() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_new jsonb := to_jsonb(new);
  v_old jsonb := case when tg_op = 'UPDATE' then to_jsonb(old) end;
  v_column text;
  v_value text;
begin
  foreach v_column in array tg_argv loop
    v_value := v_new ->> v_column;
    if v_value in ('NaN', 'Infinity', '-Infinity')
       and (v_old is null or v_old -> v_column is distinct from v_new -> v_column) then
      raise exception 'El valor "%" de % no es válido: debe ser un número.', v_value, v_column
        using errcode = '23514', column = v_column;
    end if;
  end loop;
  return new;
end
$$;

revoke all on function public.refuse_non_number() from public, anon, authenticated;
