import { THEMES, useTheme, type ThemeName } from '@/ui/theme';

const LABELS: Record<ThemeName, string> = { military: 'MIL', notion: 'NOT', nothing: 'NTH', aurora: 'AUR' };
const FRAME: Record<ThemeName, string> = {
  military: '#EAEAEA',
  notion: '#111111',
  nothing: '#FFFFFF',
  aurora: '#1A1A1A',
};

/** The four small theme buttons in the corner of the sign-in screen. */
export function SignInThemeSwitch() {
  const { theme, setTheme } = useTheme();
  const frame = FRAME[theme];
  const activeText = theme === 'notion' || theme === 'aurora' ? '#FFFFFF' : '#000000';
  return (
    <div className="absolute right-4 top-4 z-10 flex gap-1" role="group" aria-label="Tema">
      {THEMES.map(({ id, title }) => {
        const active = id === theme;
        return (
          <button
            key={id}
            type="button"
            title={title}
            aria-pressed={active}
            onClick={() => setTheme(id)}
            className="rounded px-2 py-1 font-mono text-[10px] font-bold tracking-wider"
            style={{
              border: `1px solid ${frame}`,
              background: active ? frame : 'transparent',
              color: active ? activeText : frame,
              opacity: active ? 1 : 0.4,
            }}
          >
            {LABELS[id]}
          </button>
        );
      })}
    </div>
  );
}
