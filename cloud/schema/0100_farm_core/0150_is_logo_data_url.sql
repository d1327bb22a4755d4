-- A logo is a base64 data URL of an image of at most 2 MB (2,097,152 bytes once decoded), used
-- only as an image source. Rows written before this rule keep what they hold.
create or replace function public.is_logo_data_url(p_value text) returns boolean
language sql immutable set search_path = ''
as $$
  select p_value ~ '^data:image/[A-Za-z0-9.+-]+;base64,[A-Za-z0-9+/]*={0,2}$'
     and (char_length(p_value) - position(',' in p_value)) % 4 = 0
     and (char_length(p_value) - position(',' in p_value)) / 4 * 3
         - char_length(p_value) + char_length(rtrim(p_value, '=')) <= 2097152
$$;
