-- Test-only: a server from before the unified birth flow, with the older registration only.
drop function public.managed_save_birth(text, text, text, text, text, text, numeric, text, text,
                                        text, text, text, text, text, text, text);
