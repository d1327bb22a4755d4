-- The farm trash, second round: a restore that would put two live animals under one code is
-- refused with the codes named, the gateway's clock purges every account's expired farms, and
-- a farm's logo is an image kept inside its row.

alter table public.haciendas drop constraint haciendas_logo_url_check;
alter table public.haciendas add constraint haciendas_logo_url_check
  check (logo_url is null or public.is_logo_data_url(logo_url)) not valid;
