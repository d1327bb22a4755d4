import { useEffect, useState, type FormEvent } from 'react';
import { Loader2, LogIn, Mail, UserPlus } from 'lucide-react';
import { isCloudConfigured } from '@/core/supabase';
import { Logo, Wordmark } from '@/ui/brand/Logo';
import { describeAuthError } from './describeAuthError';
import { submitAuthForm, type LoginMode } from './authRequests';
import { ErrorBox, NoticeBox } from './FormMessages';
import { clearLinkError, linkErrorText } from './linkError';
import { PasswordInput } from './PasswordInput';
import { PasswordStrengthMeter } from './PasswordStrengthMeter';
import { SignInThemeSwitch } from './SignInThemeSwitch';
import { WelcomePanel } from './WelcomePanel';

const HEADINGS: Record<LoginMode, [string, string]> = {
  login: ['Bienvenido de nuevo', 'Ingresa para acceder a tu panel ganadero'],
  signup: ['Crea tu cuenta', 'Únete a miles de ganaderos que ya gestionan su hato'],
  forgot: [
    'Recuperar contraseña',
    'Ingresa tu email y te enviaremos un enlace para restablecer tu contraseña',
  ],
};

const SUBMIT: Record<LoginMode, { text: string; Icon: typeof LogIn }> = {
  login: { text: 'Iniciar Sesión', Icon: LogIn },
  signup: { text: 'Crear Cuenta', Icon: UserPlus },
  forgot: { text: 'Enviar enlace', Icon: Mail },
};

const NOTICE_TITLE: Partial<Record<LoginMode, string>> = {
  signup: '¡Cuenta creada!',
  forgot: 'Correo enviado',
};

const linkClass = 'font-medium text-accent hover:underline';

export function LoginScreen() {
  const [mode, setMode] = useState<LoginMode>('login');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [showPassword, setShowPassword] = useState(false);
  const [busy, setBusy] = useState(false);
  // A confirmation or recovery link that was used already or expired lands here.
  const [error, setError] = useState<string | null>(() => linkErrorText(window.location.hash));
  const [notice, setNotice] = useState<string | null>(null);

  useEffect(() => clearLinkError(), []);

  const changeMode = (next: LoginMode) => {
    if (next === mode) return;
    setMode(next);
    setError(null);
    setNotice(null);
    setPassword('');
  };

  const onSubmit = async (e: FormEvent) => {
    e.preventDefault();
    setBusy(true);
    setError(null);
    setNotice(null);
    try {
      setNotice(await submitAuthForm(mode, email, password));
    } catch (err) {
      console.error('Auth error:', err);
      setError(describeAuthError(err));
    } finally {
      setBusy(false);
    }
  };

  const [title, subtitle] = HEADINGS[mode];
  const { text: submitText, Icon: SubmitIcon } = SUBMIT[mode];

  return (
    <div className="auth-page relative flex min-h-screen">
      <SignInThemeSwitch />
      <WelcomePanel />
      <main className="flex flex-1 flex-col items-center justify-center p-6">
        <div className="auth-logo mb-6 flex items-center gap-3 lg:hidden">
          <Logo size={36} />
          <Wordmark className="text-xl text-content" />
        </div>
        <div className="auth-card w-full max-w-md p-8" style={{ animation: 'cx-rise 0.5s ease both' }}>
          {mode !== 'forgot' && (
            <div className="mb-6 grid grid-cols-2 rounded-lg bg-surface-input p-1" role="tablist">
              {(['login', 'signup'] as const).map((m) => (
                <button
                  key={m}
                  type="button"
                  role="tab"
                  aria-selected={mode === m}
                  onClick={() => changeMode(m)}
                  className={`rounded-md py-2 text-sm font-semibold ${
                    mode === m ? 'bg-accent text-white' : 'text-content-dim hover:text-content'
                  }`}
                >
                  {m === 'login' ? 'Ingresar' : 'Registrarse'}
                </button>
              ))}
            </div>
          )}
          <h2 className="text-2xl font-bold text-content">{title}</h2>
          <p className="mb-6 mt-1 text-sm text-content-dim">{subtitle}</p>

          <ErrorBox text={error} />
          <NoticeBox title={NOTICE_TITLE[mode]} text={notice} />
          {!isCloudConfigured && (
            <div className="mb-4 rounded-lg border border-semantic-warning/30 bg-semantic-warning/10 p-3 text-sm text-semantic-warning">
              Build sin credenciales Supabase. Configura las variables de entorno.
            </div>
          )}

          <form onSubmit={onSubmit} className="space-y-4">
            <div>
              <label htmlFor="auth-email" className="mb-1.5 block text-sm font-medium text-content-dim">
                Email
              </label>
              <input
                id="auth-email"
                type="email"
                required
                autoComplete="email"
                placeholder="tu@correo.com"
                value={email}
                onChange={(e) => setEmail(e.target.value)}
                className="auth-input w-full px-3 py-2.5"
              />
            </div>
            {mode !== 'forgot' && (
              <div>
                <div className="mb-1.5 flex items-center justify-between">
                  <label htmlFor="auth-password" className="text-sm font-medium text-content-dim">
                    Contraseña
                  </label>
                  {mode === 'login' && (
                    <button
                      type="button"
                      className={`text-xs ${linkClass}`}
                      onClick={() => changeMode('forgot')}
                    >
                      ¿Olvidaste tu contraseña?
                    </button>
                  )}
                </div>
                <PasswordInput
                  id="auth-password"
                  required
                  minLength={8}
                  autoComplete={mode === 'signup' ? 'new-password' : 'current-password'}
                  placeholder="Mínimo 8 caracteres"
                  value={password}
                  onChange={(e) => setPassword(e.target.value)}
                  visible={showPassword}
                  onToggleVisible={() => setShowPassword((v) => !v)}
                />
                {mode === 'signup' && <PasswordStrengthMeter password={password} />}
              </div>
            )}
            <button
              type="submit"
              disabled={busy || !isCloudConfigured}
              className="auth-btn-primary flex w-full items-center justify-center gap-2 py-2.5 font-semibold"
            >
              {busy ? (
                <Loader2 size={18} className="animate-spin" aria-hidden="true" />
              ) : (
                <SubmitIcon size={18} aria-hidden="true" />
              )}
              {submitText}
            </button>
          </form>

          <p className="mt-6 text-center text-sm text-content-dim">
            {mode === 'login' && (
              <>
                ¿No tienes cuenta?{' '}
                <button type="button" className={linkClass} onClick={() => changeMode('signup')}>
                  Regístrate gratis
                </button>
              </>
            )}
            {mode === 'signup' && (
              <>
                ¿Ya tienes cuenta?{' '}
                <button type="button" className={linkClass} onClick={() => changeMode('login')}>
                  Inicia sesión
                </button>
              </>
            )}
            {mode === 'forgot' && (
              <button type="button" className={linkClass} onClick={() => changeMode('login')}>
                ← Volver al inicio de sesión
              </button>
            )}
          </p>
        </div>
      </main>
    </div>
  );
}
