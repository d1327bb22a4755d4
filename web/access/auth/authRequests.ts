import { supabase } from '@/core/supabase';
import { deployment } from '@/platform/deployment';
import { isDesktopShell } from '@/platform/bridge/isDesktopShell';

export type LoginMode = 'login' | 'signup' | 'forgot';

export const SIGNUP_NOTICE = 'Revisa tu correo electrónico para confirmar tu cuenta.';
export const RESET_NOTICE = 'Te enviamos un enlace para restablecer tu contraseña. Revisa tu correo.';

// A confirmation mail is opened in a browser, which cannot reach the desktop window's
// own origin; there it leads to the web edition instead.
function confirmationRedirect(): string {
  return isDesktopShell() ? deployment.webEditionUrl : window.location.origin;
}

/** Runs the sign-in form's request; resolves to the notice to show (null for none), throws the service's error. */
export async function submitAuthForm(
  mode: LoginMode,
  email: string,
  password: string,
): Promise<string | null> {
  if (mode === 'login') {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    if (error) throw error;
    return null;
  }
  if (mode === 'signup') {
    const { data, error } = await supabase.auth.signUp({
      email,
      password,
      options: { emailRedirectTo: confirmationRedirect() },
    });
    if (error) throw error;
    return data.user && !data.session ? SIGNUP_NOTICE : null;
  }
  const { error } = await supabase.auth.resetPasswordForEmail(email, {
    redirectTo: deployment.webEditionUrl,
  });
  if (error) throw error;
  return RESET_NOTICE;
}
