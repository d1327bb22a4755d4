import { LogOut } from 'lucide-react';
import { useRouterState } from '@tanstack/react-router';
import { useAuth } from '../../access/auth';
import { Logo, Wordmark } from '../brand/Logo';
import { viewOfPath } from '../navigation/moduleIds';
import { UpdateNotifier } from '../updates';

/** The signed-in frame: header with the account, and the main area of the path's module. */
export function MainLayout() {
  const { user, signOut } = useAuth();
  const view = useRouterState({ select: (s) => viewOfPath(s.location.pathname) });
  return (
    <div className="flex min-h-screen flex-col bg-surface-main font-body" data-testid="main-layout">
      <header className="sticky top-0 z-30 flex items-center justify-between border-b border-edge bg-surface-sidebar px-4 py-3">
        <div className="flex items-center gap-2">
          <Logo size={28} />
          <Wordmark className="text-lg text-content" />
        </div>
        <div className="flex min-w-0 items-center gap-3">
          <span className="truncate text-sm text-content-dim" data-testid="user-email">
            {user?.email}
          </span>
          <button type="button" className="btn btn-ghost" onClick={() => void signOut()}>
            <LogOut size={16} aria-hidden="true" />
            Cerrar sesión
          </button>
        </div>
      </header>
      <main className="mx-auto w-full max-w-[80rem] flex-1 p-4 md:p-8" data-view={view} />
      <UpdateNotifier />
    </div>
  );
}
