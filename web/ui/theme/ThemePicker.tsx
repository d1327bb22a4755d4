import { Check } from 'lucide-react';
import { THEMES, type ThemeName } from './themes';
import { useTheme } from './useTheme';

interface PreviewColours {
  window: string;
  sidebar: string;
  card: string;
  text: string;
  accent: string;
  border: string;
}

// Each preview is drawn in its own theme's fixed colours, whatever the current theme is.
const PREVIEWS: Record<ThemeName, PreviewColours> = {
  military: {
    window: '#0F1012',
    sidebar: '#1A1C1F',
    card: '#1A1C1F',
    text: '#EAEAEA',
    accent: '#2E8B85',
    border: '#25272B',
  },
  notion: {
    window: '#ffffff',
    sidebar: '#f7f7f5',
    card: '#ffffff',
    text: '#111111',
    accent: '#111111',
    border: '#e0e0e0',
  },
  nothing: {
    window: '#000000',
    sidebar: '#0a0a0a',
    card: '#111111',
    text: '#E8E8E8',
    accent: '#D71921',
    border: '#222222',
  },
  aurora: {
    window: '#F6F4EE',
    sidebar: '#ECEAE3',
    card: '#FAFAF4',
    text: '#1A1A1A',
    accent: '#2C3E7A',
    border: '#D5D1C8',
  },
};

function ThemePreview({ id }: { id: ThemeName }) {
  const c = PREVIEWS[id];
  const withFigure = id === 'nothing' || id === 'aurora';
  return (
    <div className="flex h-32 w-full" style={{ background: c.window }} aria-hidden="true">
      <div className="h-full w-8" style={{ background: c.sidebar, borderRight: `1px solid ${c.border}` }} />
      <div className="flex flex-1 items-center justify-center p-3">
        <div
          className="flex h-20 w-full flex-col justify-center gap-1 rounded px-3"
          style={{ background: c.card, border: `1px solid ${c.border}`, color: c.text }}
        >
          {withFigure ? (
            <>
              <span className="font-mono text-[10px] tracking-widest opacity-70">INGRESO SEM.</span>
              <span className="font-mono text-xl font-bold">$1,240</span>
            </>
          ) : (
            <>
              <span className="h-2 w-16 rounded" style={{ background: c.accent }} />
              <span className="h-2 w-24 rounded opacity-40" style={{ background: c.text }} />
            </>
          )}
        </div>
      </div>
    </div>
  );
}

export function ThemePicker() {
  const { theme, setTheme } = useTheme();
  return (
    <section>
      <h3 className="text-lg font-bold text-content">Apariencia y Temas</h3>
      <p className="mb-4 text-sm text-content-dim">Personaliza la interfaz gráfica de la aplicación.</p>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        {THEMES.map((t) => {
          const selected = t.id === theme;
          return (
            <button
              key={t.id}
              type="button"
              aria-pressed={selected}
              onClick={() => setTheme(t.id)}
              className="relative overflow-hidden rounded-lg text-left"
              style={{ border: selected ? `2px solid ${t.accent}` : `1px solid ${t.idleBorder}` }}
            >
              <ThemePreview id={t.id} />
              <div className="bg-surface-card p-3">
                <div className="font-semibold text-content">{t.title}</div>
                <div className="text-xs text-content-dim">{t.description}</div>
              </div>
              {selected && (
                <span
                  className="absolute right-2 top-2 flex h-6 w-6 items-center justify-center rounded-full text-white"
                  style={{ background: t.accent }}
                >
                  <Check size={14} />
                </span>
              )}
            </button>
          );
        })}
      </div>
    </section>
  );
}
