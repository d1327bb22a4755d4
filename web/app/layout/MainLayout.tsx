import { Suspense, useEffect, useMemo, useState } from 'react';
import { useNavigate, useRouterState } from '@tanstack/react-router';
import { useAuth } from '@/access/auth';
import { ProfileLockButton } from '@/access/profiles';
import type { PermissionsState } from '@/access/permissions/usePermissions';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { GlobalAnimalSearch } from '@/core/search/GlobalAnimalSearch';
import { useModuleConfig } from '../moduleConfig/moduleConfigContext';
import { AppHeader } from '../navigation/AppHeader';
import { MobileNav } from '../navigation/MobileNav';
import { pathOfView, SITUATION, viewOfPath } from '../navigation/viewPaths';
import { NAV_ITEMS } from '../navigation/navItems';
import { Sidebar } from '../navigation/Sidebar';
import { ModuleAccessDenied } from '../routes/ModuleAccessDenied';
import { ModuleLoadingFallback } from '../routes/ModuleLoadingFallback';
import { hasRealScreen, MODULE_SCREENS } from '../routes/moduleScreens';
import { SettingsModal } from '../settings/SettingsModal';
import { UpdateNotifier } from '@/platform/updates';
import { VetChatLauncher } from '@/assistant/VetChatLauncher';
import { moduleById } from '../moduleList';
import { MODULE_HELP, ModuleTutorialOverlay, useModuleTutorial } from '../tutorials';
import { requestNotificationPermission } from '@/ui/avatar';
import { useOnboarding } from '../setup/onboardingContext';
import { DemoOffer } from './DemoOffer';

/** The signed-in frame: navigation, header, the path's module screen and the overlays. */
export function MainLayout({ permissions }: { permissions: PermissionsState }) {
  const { user, signOut } = useAuth();
  const { isModuleEnabled, loadError } = useModuleConfig();
  const { isLoading: farmsLoading, haciendas, activeHacienda } = useHacienda();
  const navigate = useNavigate();
  const currentView = useRouterState({ select: (s) => viewOfPath(s.location.pathname) });
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [searchOpen, setSearchOpen] = useState(false);
  const { canModule } = permissions;
  const { isFirstRun } = useOnboarding();
  const tutorial = useModuleTutorial(user?.id, currentView, hasRealScreen(currentView));
  const hasHelp = currentView !== SITUATION && Boolean(MODULE_HELP[currentView]);

  // Asked once per browser session, never during the first run.
  useEffect(() => {
    if (user && !isFirstRun) void requestNotificationPermission();
  }, [user, isFirstRun]);

  const items = useMemo(
    () => NAV_ITEMS.filter((i) => isModuleEnabled(i.id) && canModule(i.permission, 'read')),
    [isModuleEnabled, canModule],
  );
  const go = (id: string) => void navigate({ to: pathOfView(id) });
  const farmContextPending = farmsLoading || (haciendas.length > 0 && !activeHacienda);
  const onSignOut = () => void signOut();

  // The home screen is everyone's; any other screen needs the read right of its area.
  const Screen = MODULE_SCREENS[currentView];
  const area = moduleById(currentView)?.permission?.key ?? currentView;
  let content;
  if (farmContextPending) content = <ModuleLoadingFallback />;
  else if (currentView === SITUATION || canModule(area, 'read'))
    content = Screen ? <Screen onNavigate={go} /> : null;
  else content = <ModuleAccessDenied />;

  return (
    <div className="flex h-screen overflow-hidden bg-surface-main font-body" data-testid="main-layout">
      <Sidebar
        items={items}
        currentView={currentView}
        onSettingsClick={() => setSettingsOpen(true)}
        userEmail={user?.email}
        userId={user?.id}
        onSignOut={onSignOut}
      />
      <MobileNav
        items={items}
        currentView={currentView}
        isModuleEnabled={isModuleEnabled}
        onSignOut={onSignOut}
        onSettingsClick={() => setSettingsOpen(true)}
        userEmail={user?.email}
      />
      <div className="min-w-0 flex-1 overflow-y-auto pb-24 md:pb-0 md:pl-20">
        <AppHeader
          currentView={currentView}
          onSituationRoomClick={() => go(SITUATION)}
          onSearchClick={() => setSearchOpen(true)}
          onHelpClick={hasHelp ? tutorial.openTutorial : undefined}
          actions={
            <>
              <VetChatLauncher />
              <ProfileLockButton />
            </>
          }
        />
        <main className="mx-auto w-full max-w-[80rem] p-4 pb-64 md:p-8" data-view={currentView}>
          {loadError && (
            <p
              role="alert"
              className="mb-4 rounded-lg border border-semantic-danger/40 p-3 text-sm text-semantic-danger"
            >
              {loadError}
            </p>
          )}
          <Suspense fallback={<ModuleLoadingFallback />}>{content}</Suspense>
        </main>
      </div>
      <SettingsModal isOpen={settingsOpen} onClose={() => setSettingsOpen(false)} />
      <GlobalAnimalSearch isOpen={searchOpen} onClose={() => setSearchOpen(false)} />
      <ModuleTutorialOverlay moduleId={currentView} state={tutorial} />
      <UpdateNotifier />
      {user && !isFirstRun && <DemoOffer />}
    </div>
  );
}
