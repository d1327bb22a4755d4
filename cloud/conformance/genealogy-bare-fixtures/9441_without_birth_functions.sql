-- Test-only: a server with neither birth registration installed.
drop function public.managed_save_birth(text, text, text, text, text, text, numeric, text, text,
                                        text, text, text, text, text, text, text);
drop function public.genealogy_register_birth(text, text, text, text, text, numeric, text, text,
                                              text, text, text, text, text, text);
