-- The one writer of births: creates (p_birth_id null) or updates a birth, its calf, the parent
-- links or queued references, the calf's ledger movement and its "birth" event.
-- A birth may not be dated after the farm's today (it allowed one day more, as slack
-- for the server's day running ahead of the farm's).
create or replace function public.birth_save(
  p_birth_id text, p_child_code text, p_child_display_name text, p_date text, p_sex text,
  p_animal_type text, p_weight numeric, p_condition text, p_observation text, p_photo_path text,
  p_mother_reference text, p_father_reference text, p_mother_animal_id text,
  p_father_animal_id text, p_birth_date_confidence text, p_hacienda_id text
) returns jsonb
language plpgsql security definer set search_path = ''
as $$
declare
  v_uid uuid := public.inventory_caller();
  v_birth_id uuid := public.birth_parse_id(p_birth_id, 'nacimiento');
  v_farm uuid := public.birth_parse_id(p_hacienda_id, 'la finca');
  v_mother_id uuid := public.birth_parse_id(p_mother_animal_id, 'la madre');
  v_father_id uuid := public.birth_parse_id(p_father_animal_id, 'el padre');
  v_old public.births;
  v_date date;
  v_sex text := lower(btrim(coalesce(p_sex, '')));
  v_species text := public.birth_species(p_animal_type);
  v_condition text;
  v_confidence text := coalesce(nullif(btrim(coalesce(p_birth_date_confidence, '')), ''), 'verified');
  v_code text := nullif(btrim(coalesce(p_child_code, '')), '');
  v_name text := nullif(btrim(coalesce(p_child_display_name, '')), '');
  v_mother_ref text := nullif(btrim(coalesce(p_mother_reference, '')), '');
  v_father_ref text := nullif(btrim(coalesce(p_father_reference, '')), '');
  v_mother public.animals;
  v_father public.animals;
  v_calf public.animals;
  v_calf_id uuid;
  v_matches uuid[];
  v_base text;
  v_n integer;
  v_owner text;
  v_new boolean;
begin
  -- Everything is checked before anything is written.
  if v_birth_id is not null then
    select * into v_old from public.births b
    where b.id = v_birth_id and b.user_id = v_uid and b.deleted_at is null
      and b.hacienda_id in (select public.owned_hacienda_ids())
    for update;
    if not found then
      raise exception 'Nacimiento no encontrado.' using errcode = '42501';
    end if;
    if v_farm is not null and v_farm <> v_old.hacienda_id then
      raise exception 'El nacimiento pertenece a otra finca.' using errcode = '42501';
    end if;
    v_farm := v_old.hacienda_id;
  end if;
  if v_farm is null then
    raise exception 'Selecciona una finca antes de registrar el nacimiento.' using errcode = '22023';
  end if;
  perform public.inventory_require_farm(v_farm);
  v_new := v_birth_id is null;

  v_date := public.inventory_parse_date(p_date, 'nacimiento');
  if v_date > public.farm_today(v_farm) then
    raise exception 'La fecha de nacimiento no puede ser posterior a hoy.' using errcode = '22007';
  end if;
  if v_date < date '1950-01-01' then
    raise exception 'La fecha de nacimiento no es válida: %', to_char(v_date, 'DD/MM/YYYY')
      using errcode = '22007';
  end if;
  if v_sex not in ('macho', 'hembra') then
    raise exception 'El sexo de la cría debe ser macho o hembra.' using errcode = '22023';
  end if;
  v_condition := case lower(btrim(coalesce(p_condition, '')))
    when '' then 'Sano' when 'sano' then 'Sano' when 'enfermo' then 'Enfermo'
    when 'muerto' then 'Muerto' end;
  if v_condition is null then
    raise exception 'La condición debe ser Sano, Enfermo o Muerto.' using errcode = '22023';
  end if;
  if v_confidence not in ('verified', 'estimated', 'legacy') then
    raise exception 'La certeza de la fecha debe ser verified, estimated o legacy.'
      using errcode = '22023';
  end if;
  if p_weight is not null and (p_weight < 0 or p_weight > 2000) then
    raise exception 'El peso al nacer debe estar entre 0 y 2000 kg.' using errcode = '22023';
  end if;
  if char_length(coalesce(v_code, '')) > 100 then
    raise exception 'El código de la cría no puede superar 100 caracteres.' using errcode = '22001';
  end if;
  if char_length(coalesce(v_name, '')) > 200 then
    raise exception 'El nombre de la cría no puede superar 200 caracteres.' using errcode = '22001';
  end if;
  if char_length(coalesce(v_mother_ref, '')) > 200 then
    raise exception 'La referencia de la madre no puede superar 200 caracteres.' using errcode = '22001';
  end if;
  if char_length(coalesce(v_father_ref, '')) > 200 then
    raise exception 'La referencia del padre no puede superar 200 caracteres.' using errcode = '22001';
  end if;
  if char_length(coalesce(p_observation, '')) > 20000 then
    raise exception 'La observación no puede superar 20000 caracteres.' using errcode = '22001';
  end if;
  if char_length(coalesce(p_photo_path, '')) > 1000 then
    raise exception 'La ruta de la foto no puede superar 1000 caracteres.' using errcode = '22001';
  end if;

  -- The calf this birth already has, if it is still there.
  if not v_new and v_old.child_animal_id is not null then
    select * into v_calf from public.animals a
    where a.id = v_old.child_animal_id and a.user_id = v_uid and a.deleted_at is null
    for update;
  end if;
  v_calf_id := coalesce(v_calf.id, gen_random_uuid());
  if v_new then
    v_birth_id := gen_random_uuid();
  end if;

  if v_mother_id is not null then
    v_mother := public.birth_require_parent(v_uid, v_farm, v_mother_id, v_calf_id, 'madre');
  end if;
  if v_father_id is not null then
    v_father := public.birth_require_parent(v_uid, v_farm, v_father_id, v_calf_id, 'padre');
  end if;
  if v_mother_id is not null and v_mother_id = v_father_id then
    raise exception 'La madre y el padre deben ser animales distintos.' using errcode = '22023';
  end if;

  -- The calf's code: the one given, held by no other live animal of the account; or the next
  -- free "Nacimiento_yyyymmdd", "_2", "_3"; an edit without a code keeps the calf's.
  if v_code is null and v_calf.id is not null then
    v_code := v_calf.code;
  end if;
  if v_code is null then
    v_base := 'Nacimiento_' || to_char(v_date, 'YYYYMMDD');
    v_n := 1;
    v_code := v_base;
    while exists (select 1 from public.animals a
                  where a.user_id = v_uid and a.deleted_at is null and a.code = v_code) loop
      v_n := v_n + 1;
      v_code := v_base || '_' || v_n;
    end loop;
  elsif exists (select 1 from public.animals a
                where a.user_id = v_uid and a.deleted_at is null and a.code = v_code
                  and a.id <> v_calf_id) then
    raise exception 'Ya existe un animal con el código %', v_code using errcode = '23505';
  end if;

  -- References of this birth queued earlier are worked out again below.
  delete from public.genealogy_resolution_queue q
  where q.birth_id = v_birth_id and q.status = 'pending';

  -- Mother by reference: one match links; none makes a placeholder; several are queued.
  if v_mother.id is null and v_mother_ref is not null then
    v_matches := public.birth_reference_matches(v_uid, v_farm, v_mother_ref, 'macho', v_calf_id);
    if cardinality(v_matches) = 1 then
      select * into v_mother from public.animals where id = v_matches[1];
    elsif cardinality(v_matches) = 0 and char_length(v_mother_ref) <= 100
          and not exists (select 1 from public.animals a
                          where a.user_id = v_uid and a.deleted_at is null
                            and a.code = v_mother_ref) then
      insert into public.animals
        (user_id, hacienda_id, code, animal_type, sex, status, origin, birth_date_confidence,
         created_by_profile_id)
      values (v_uid, v_farm, v_mother_ref, case when v_species = 'otro' then 'vacuno' else v_species end,
              'hembra', 'activo', 'placeholder', 'legacy', public.unlocked_profile_id())
      returning * into v_mother;
    else
      v_matches := coalesce(v_matches, '{}');
    end if;
  end if;
  v_owner := coalesce(nullif(btrim(coalesce(v_mother.owner, '')), ''), null);

  if v_father.id is null and v_father_ref is not null then
    v_matches := public.birth_reference_matches(v_uid, v_farm, v_father_ref, 'hembra', v_calf_id);
    if cardinality(v_matches) = 1 then
      select * into v_father from public.animals where id = v_matches[1];
    end if;
  end if;

  -- The calf.
  if v_calf.id is null then
    insert into public.animals
      (id, user_id, hacienda_id, code, display_name, animal_type, sex, status, birth_date,
       birth_date_confidence, origin, owner, mother_animal_id, father_animal_id, entry_weight,
       current_weight, birth_record_id, created_by_profile_id)
    values (v_calf_id, v_uid, v_farm, v_code, v_name, v_species, v_sex,
            case when v_condition = 'Muerto' then 'muerto' else 'activo' end, v_date,
            v_confidence, 'nacimiento', v_owner, v_mother.id, v_father.id, p_weight, p_weight,
            v_birth_id, public.unlocked_profile_id())
    returning * into v_calf;
  else
    update public.animals a
    set code = v_code,
        display_name = coalesce(v_name, a.display_name),
        animal_type = v_species,
        sex = v_sex,
        status = case
          when v_condition = 'Muerto' then 'muerto'
          when a.status = 'muerto' and v_old.condition = 'Muerto' then 'activo'
          else a.status end,
        birth_date = v_date,
        birth_date_confidence = v_confidence,
        owner = coalesce(v_owner, a.owner),
        mother_animal_id = v_mother.id,
        father_animal_id = v_father.id,
        entry_weight = p_weight,
        birth_record_id = v_birth_id,
        updated_at = now()
    where a.id = v_calf.id
    returning * into v_calf;
  end if;

  -- The birth row: references as typed, or the linked parent's code when none was typed.
  if v_new then
    insert into public.births
      (id, user_id, hacienda_id, date, sex, child_code, child_animal_id, mother_id, father_id,
       mother_animal_id, father_animal_id, animal_type, weight, condition, observation,
       photo_path, birth_date_confidence)
    values (v_birth_id, v_uid, v_farm, v_date, v_sex, v_code, v_calf.id,
            coalesce(v_mother_ref, v_mother.code), coalesce(v_father_ref, v_father.code),
            v_mother.id, v_father.id, v_species, p_weight, v_condition, p_observation,
            p_photo_path, v_confidence);
  else
    update public.births b
    set date = v_date, sex = v_sex, child_code = v_code, child_animal_id = v_calf.id,
        mother_id = coalesce(v_mother_ref, v_mother.code),
        father_id = coalesce(v_father_ref, v_father.code),
        mother_animal_id = v_mother.id, father_animal_id = v_father.id,
        animal_type = v_species, weight = p_weight, condition = v_condition,
        observation = p_observation, photo_path = p_photo_path,
        birth_date_confidence = v_confidence
    where b.id = v_birth_id;
  end if;

  -- References left unlinked wait in the queue with the animals they matched.
  if v_mother.id is null and v_mother_ref is not null then
    insert into public.genealogy_resolution_queue
      (user_id, hacienda_id, birth_id, relation_type, raw_reference, candidate_animal_ids)
    values (v_uid, v_farm, v_birth_id, 'mother', v_mother_ref,
            public.birth_reference_matches(v_uid, v_farm, v_mother_ref, 'macho', v_calf.id));
  end if;
  if v_father.id is null and v_father_ref is not null then
    insert into public.genealogy_resolution_queue
      (user_id, hacienda_id, birth_id, relation_type, raw_reference, candidate_animal_ids)
    values (v_uid, v_farm, v_birth_id, 'father', v_father_ref,
            public.birth_reference_matches(v_uid, v_farm, v_father_ref, 'hembra', v_calf.id));
  end if;

  -- A live calf is one "Nacimiento" movement; a stillborn is none.
  if v_condition = 'Muerto' then
    delete from public.inventory_movements m where m.birth_id = v_birth_id;
  else
    insert into public.inventory_movements
      (user_id, hacienda_id, date, quantity, lote, owner, action, observation, weight, sex,
       animal_type, birth_id)
    values (v_uid, v_farm, v_date, 1, 'General', coalesce(v_owner, 'Propias'), 'Nacimiento',
            'Nacimiento — ' || v_code, p_weight, public.inventory_sex_label(v_sex),
            public.inventory_type_label(v_species, v_sex), v_birth_id)
    on conflict (birth_id) where birth_id is not null do update
      set date = excluded.date, owner = excluded.owner, observation = excluded.observation,
          weight = excluded.weight, sex = excluded.sex, animal_type = excluded.animal_type,
          hacienda_id = excluded.hacienda_id, deleted_at = null;
  end if;

  -- The calf's one "birth" event, kept up to date by every edit.
  update public.animal_events e
  set animal_id = v_calf.id, hacienda_id = v_farm, occurred_at = v_date,
      payload = jsonb_build_object('sex', v_sex, 'weight', p_weight, 'condition', v_condition,
                                   'mother_id', coalesce(v_mother_ref, v_mother.code),
                                   'father_id', coalesce(v_father_ref, v_father.code))
  where e.user_id = v_uid and e.event_type = 'birth' and e.source_id = v_birth_id::text;
  if not found then
    insert into public.animal_events
      (user_id, hacienda_id, animal_id, event_type, occurred_at, source_module, source_id,
       payload)
    values (v_uid, v_farm, v_calf.id, 'birth', v_date, 'inventory', v_birth_id::text,
            jsonb_build_object('sex', v_sex, 'weight', p_weight, 'condition', v_condition,
                               'mother_id', coalesce(v_mother_ref, v_mother.code),
                               'father_id', coalesce(v_father_ref, v_father.code)));
  end if;

  return jsonb_build_object(
    'birth_id', v_birth_id, 'child_animal_id', v_calf.id, 'child_code', v_code,
    'mother_animal_id', v_mother.id, 'father_animal_id', v_father.id);
end
$$;

revoke all on function public.birth_save(text, text, text, text, text, text, numeric, text, text, text, text, text, text, text, text, text) from public, anon, authenticated;
