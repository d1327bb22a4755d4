import { Cloud, HeartPulse, Milk, Network } from 'lucide-react';
import { Logo, Wordmark } from '@/ui/brand/Logo';

const FEATURES = [
  { Icon: Milk, text: 'Ventas y producción lechera en tiempo real' },
  { Icon: HeartPulse, text: 'Plan sanitario y trazabilidad completa' },
  { Icon: Network, text: 'Nómina, potreros y genealogía del hato' },
  { Icon: Cloud, text: 'Todo sincronizado en la nube, siempre' },
];

/** The left half of the sign-in screen on wide windows. */
export function WelcomePanel() {
  return (
    <aside
      className="auth-left-panel hidden w-[45%] flex-col justify-between p-12 lg:flex"
      style={{ animation: 'cx-slide-in-left 0.6s ease both' }}
    >
      <div className="auth-logo flex items-center gap-3">
        <Logo size={40} />
        <Wordmark className="text-2xl text-content" />
      </div>
      <div>
        <h1 className="text-4xl font-bold leading-tight text-content">
          La ganadería
          <br />
          <span className="text-accent">inteligente</span>
          <br />
          comienza aquí
        </h1>
        <p className="mt-4 max-w-md text-content-dim">
          Gestiona tu hato, finanzas, personal y más desde un solo lugar. Diseñado para ganaderos modernos.
        </p>
        <ul className="mt-8 space-y-4">
          {FEATURES.map(({ Icon, text }, i) => (
            <li
              key={text}
              className="flex items-center gap-3 text-content"
              style={{ animation: `cx-slide-in-left 0.5s ease ${0.5 + i * 0.1}s both` }}
            >
              <span className="auth-feature-icon flex h-9 w-9 items-center justify-center">
                <Icon size={18} aria-hidden="true" />
              </span>
              {text}
            </li>
          ))}
        </ul>
      </div>
      <p className="text-xs text-content-muted">Datos cifrados · Acceso seguro · Siempre disponible</p>
    </aside>
  );
}
