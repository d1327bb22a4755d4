import { useState } from 'react';
import { QueryClientProvider } from '@tanstack/react-query';
import { queryClient } from '../../core/queryClient';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { AuthProvider, useAuth } from '../../access/auth';
import { LevelBadge } from '../../app/level';
import { AvatarPicker, UserAvatar } from '../../ui/avatar';
import { ModuleTutorialOverlay, useModuleTutorial } from '../../app/tutorials';

const VIEWS = ['situation', 'tracer', 'sales'];

function Shell() {
  const { user } = useAuth();
  // As in the application, a new user gets a new farm context.
  return user ? (
    <HaciendaProvider key={user.id}>
      <Screens />
    </HaciendaProvider>
  ) : (
    <p>Sin sesión</p>
  );
}

function Screens() {
  const { user } = useAuth();
  const [view, setView] = useState('situation');
  const [pickerOpen, setPickerOpen] = useState(false);
  const tutorial = useModuleTutorial(user?.id, view);
  if (!user) return null;
  return (
    <div className="flex min-h-screen bg-surface-main text-content">
      <aside className="flex w-64 flex-col gap-3 border-r border-edge p-3">
        <nav className="flex flex-col gap-1">
          {VIEWS.map((v) => (
            <button key={v} type="button" className="btn btn-ghost" onClick={() => setView(v)}>
              {`ir a ${v}`}
            </button>
          ))}
        </nav>
        {/* The user card sits at the foot of the sidebar, as in the application. */}
        <div className="mt-auto space-y-2">
          <UserAvatar userId={user.id} email={user.email} size={40} onClick={() => setPickerOpen(true)} />
          <LevelBadge expanded />
        </div>
      </aside>
      <main className="flex-1 p-6" data-view={view}>
        <button type="button" className="btn btn-ghost" onClick={tutorial.openTutorial}>
          Ayuda
        </button>
        {view === 'sales' && (
          <div className="mt-4 flex gap-4">
            <button type="button" className="btn btn-primary" data-tutorial="new-sale">
              Nueva venta
            </button>
            <div data-tutorial="rates-widget">Tasas</div>
            <button type="button" className="btn btn-ghost" data-tutorial="compare-buyers">
              Comparar
            </button>
          </div>
        )}
      </main>
      <ModuleTutorialOverlay moduleId={view} state={tutorial} />
      <AvatarPicker userId={user.id} isOpen={pickerOpen} onClose={() => setPickerOpen(false)} />
    </div>
  );
}

export function BridgeHarnessApp() {
  return (
    <QueryClientProvider client={queryClient}>
      <AuthProvider>
        <Shell />
      </AuthProvider>
    </QueryClientProvider>
  );
}
