// A page for the dashboard's pieces until its screen is mounted by the shell: its data load
// (called from the test), the settings section, the monthly reports dialog and the first-steps
// checklist, each in the signed-in farm context. Files the reports save go out as downloads.
import { StrictMode, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { QueryClientProvider } from '@tanstack/react-query';
import { AuthProvider } from '../../access/auth/AuthProvider';
import { ProfileProvider } from '../../access/profiles/ProfileProvider';
import { supabase } from '../../core/supabase';
import { queryClient } from '../../core/queryClient';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '../../core/hacienda/HaciendaScopeBoundary';
import { useHacienda } from '../../core/hacienda/useHacienda';
import { ThemeProvider } from '../../ui/theme/ThemeProvider';
import { SituationRoomSettings } from '../../modules/SituationRoom';
import { ReportGeneratorModal } from '../../modules/SituationRoom/reports/ReportGeneratorModal';
import { loadSituationRoomData } from '../../modules/SituationRoom/data/loadSituationRoomData';
import type {
  SituationRoomData,
  SituationRoomOptions,
} from '../../modules/SituationRoom/data/situationTypes';
import { defaultSituationSources } from '../../modules/SituationRoom/data/situationSources';
import { FirstStepsChecklist } from '../../modules/SituationRoom/checklist/FirstStepsChecklist';
import '../../index.css';

declare global {
  interface Window {
    situationHarness: {
      signIn(email: string, password: string): Promise<string | null>;
      load(options: SituationRoomOptions): Promise<SituationRoomData>;
      // The same reads as one load, without reducing them: the benchmark's baseline.
      requestsOnly(): Promise<void>;
    };
  }
}

window.situationHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  load: (options) => loadSituationRoomData(options),
  async requestsOnly() {
    const s = defaultSituationSources;
    // The same day bounds as a load with the 7-day period.
    const dayBefore = (n: number) => {
      const d = new Date();
      d.setDate(d.getDate() - n);
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    };
    const today = dayBefore(0);
    await Promise.allSettled([
      s.treatments(),
      s.documents(),
      s.animals(),
      s.cebaAnimals(),
      s.reproductionItems(),
      s.activePregnancies(),
      s.latestPalpations(),
      s.milkAnimals(),
      s.milkDailyTotals(dayBefore(14), today),
      s.deaths(dayBefore(30), today),
      s.movements(),
      // Asked for with the others, as a load asks for them.
      s.weighedIds(dayBefore(30)),
      s.completedWeanings(),
    ]);
  },
};

const view = new URLSearchParams(window.location.search).get('view') ?? 'none';

function Pieces() {
  const { activeHacienda } = useHacienda();
  const [notices, setNotices] = useState<string[]>([]);
  const [reportsOpen, setReportsOpen] = useState(false);
  if (!activeHacienda) return <p>Cargando finca...</p>;
  return (
    <div className="h-[90vh] p-4">
      <p data-testid="farm-ready">{activeHacienda.nombre}</p>
      <ul data-testid="notices">
        {notices.map((n, i) => (
          <li key={i}>{n}</li>
        ))}
      </ul>
      {view === 'settings' && (
        <SituationRoomSettings
          onSuccess={(m) => setNotices((l) => [...l, `ok: ${m}`])}
          onError={(m) => setNotices((l) => [...l, `error: ${m}`])}
        />
      )}
      {view === 'checklist' && <FirstStepsChecklist onNavigate={() => undefined} />}
      {view === 'reports' && (
        <>
          <button type="button" onClick={() => setReportsOpen(true)}>
            Informes
          </button>
          {reportsOpen && <ReportGeneratorModal onClose={() => setReportsOpen(false)} />}
        </>
      )}
    </div>
  );
}

function HarnessApp() {
  const [userId, setUserId] = useState<string | null>(null);
  useEffect(() => {
    const { data } = supabase.auth.onAuthStateChange((_event, session) =>
      setUserId(session?.user.id ?? null),
    );
    return () => data.subscription.unsubscribe();
  }, []);
  if (!userId) return <p>Sin sesión</p>;
  return (
    <QueryClientProvider client={queryClient}>
      <AuthProvider>
        <ProfileProvider>
          <ThemeProvider>
            <HaciendaProvider key={userId}>
              <HaciendaScopeBoundary>
                <Pieces />
              </HaciendaScopeBoundary>
            </HaciendaProvider>
          </ThemeProvider>
        </ProfileProvider>
      </AuthProvider>
    </QueryClientProvider>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
