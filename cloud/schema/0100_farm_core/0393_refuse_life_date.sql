-- Raises a refusal about an event's date in the words the page shows beside the date, with
-- "de el" and "a el" said as Spanish says them ("La fecha de el pesaje ... anterior a el
-- nacimiento" reads "La fecha del pesaje ... anterior al nacimiento"). p_code is 23514 for a rule
-- of the stored rows and 22023 where a function refuses its argument.
create or replace function public.refuse_life_date(p_message text, p_code text default '23514')
returns void
language plpgsql set search_path = ''
as $$
begin
  raise exception '%', regexp_replace(p_message, '\m(de|a) el\M', '\1l', 'g')
    using errcode = p_code;
end
$$;

-- Any trigger may raise through it, whoever writes: it only says what it is given.
revoke all on function public.refuse_life_date(text, text) from public, anon;
grant execute on function public.refuse_life_date(text, text) to authenticated, service_role;
