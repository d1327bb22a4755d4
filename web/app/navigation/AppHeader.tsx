import type { ReactNode } from 'react';
import { Crosshair, HelpCircle, Search } from 'lucide-react';
import { headerSubtitle, headerTitle } from './headerTitles';

interface AppHeaderProps {
  currentView: string;
  onSituationRoomClick: () => void;
  onHelpClick?: () => void;
  onSearchClick?: () => void;
  /** Round buttons of the shell (the assistant, the profile lock), kept here so none floats over a screen. */
  actions?: ReactNode;
}

export function AppHeader({
  currentView,
  onSituationRoomClick,
  onHelpClick,
  onSearchClick,
  actions,
}: AppHeaderProps) {
  const subtitle = headerSubtitle(currentView);
  return (
    <header
      data-testid="app-header"
      className="sticky top-0 z-30 flex items-center gap-3 border-b border-edge bg-surface-main/80 px-4 pb-3 pt-10 backdrop-blur-md md:px-8 md:py-4"
    >
      {/* The title never gives way to the search: in an 800-pixel window it stays whole and the
          subtitle takes at most two lines, while the search box narrows. */}
      <div className="min-w-0 flex-1 md:max-w-[16rem] md:flex-none">
        <h1 className="max-w-[200px] truncate text-xl font-bold capitalize text-[var(--text-display,inherit)] md:max-w-none md:overflow-visible md:whitespace-nowrap">
          {headerTitle(currentView)}
        </h1>
        {subtitle && <p className="hidden text-xs text-content-muted md:line-clamp-2">{subtitle}</p>}
      </div>
      {onSearchClick && (
        <>
          <button
            type="button"
            aria-label="Buscar animales"
            onClick={onSearchClick}
            className="mx-auto hidden min-w-0 max-w-[320px] flex-1 items-center gap-2 rounded-lg border border-edge bg-surface-input px-3 py-2 text-sm text-content-muted md:flex"
          >
            <Search size={16} className="shrink-0" aria-hidden="true" />
            {/* In an 800-pixel window the header keeps only the icon: the words would show as a stub. */}
            <span className="hidden min-w-0 flex-1 truncate text-left lg:block">Buscar animal...</span>
            <kbd className="hidden rounded border border-edge px-1 text-[10px] lg:inline">Ctrl K</kbd>
          </button>
          <button
            type="button"
            aria-label="Buscar animales"
            onClick={onSearchClick}
            className="ml-auto flex h-9 w-9 shrink-0 items-center justify-center rounded-lg border border-edge md:hidden"
          >
            <Search size={16} aria-hidden="true" />
          </button>
        </>
      )}
      {onHelpClick && (
        <button
          type="button"
          title="Ayuda del módulo"
          aria-label="Abrir tutorial del módulo"
          onClick={onHelpClick}
          className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full border border-white/10 bg-white/5"
        >
          <HelpCircle size={16} aria-hidden="true" />
        </button>
      )}
      {actions}
      <span className="hidden h-8 w-px bg-[var(--border-color)] md:block" aria-hidden="true" />
      <button
        type="button"
        onClick={onSituationRoomClick}
        className="hidden shrink-0 items-center gap-2 whitespace-nowrap rounded-lg border border-edge bg-surface-card px-3 py-2 text-xs font-bold tracking-[0.06em] text-accent md:flex"
      >
        <Crosshair size={14} aria-hidden="true" />
        SITUATION ROOM
      </button>
    </header>
  );
}
