import { Suspense, useEffect, useState } from 'react';
import { QueryClientProvider } from '@tanstack/react-query';
import { AuthProvider } from '../../access/auth/AuthProvider';
import { ProfileProvider } from '../../access/profiles/ProfileProvider';
import { supabase } from '../../core/supabase';
import { queryClient } from '../../core/queryClient';
import { HaciendaProvider } from '../../core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '../../core/hacienda/HaciendaScopeBoundary';
import { useHacienda } from '../../core/hacienda/useHacienda';
import { ThemeProvider } from '../../ui/theme/ThemeProvider';
import { useTheme } from '../../ui/theme/useTheme';
import { isThemeName } from '../../ui/theme/themes';
import { personnelModule } from '../../modules/PersonnelModule/module';
import { ExpensesTab } from '../../modules/SalesModule/expenses/ExpensesTab';
import { ProfitLossCard } from '../../modules/SalesModule/profitLoss/ProfitLossCard';
import type { PnlSale } from '../../modules/SalesModule/profitLoss/profitLossRules';

const params = new URLSearchParams(window.location.search);
const view = params.get('view') ?? 'personnel';
const [bcv = 0, p2p = 0, cop = 0, euro] = (params.get('rates') ?? '').split(',').map(Number);
const rates = { bcv, p2p, cop, ...(Number.isFinite(euro) ? { euro_bcv: euro } : {}) };
const Personnel = personnelModule.screen!;

function Theme() {
  const { setTheme } = useTheme();
  useEffect(() => {
    // A fixed look: by default the theme follows the hour, and the flows must not.
    const wanted = params.get('theme') ?? 'military';
    if (isThemeName(wanted)) setTheme(wanted);
  }, [setTheme]);
  return null;
}

function FarmBar() {
  const { activeHacienda } = useHacienda();
  return (
    <p className="p-2 text-content" data-testid="active-farm">
      {activeHacienda?.nombre ?? 'sin finca'}
    </p>
  );
}

/** The farm's milk sales, as the sales screen would hand them to the card. */
function SalesThenCard() {
  const [sales, setSales] = useState<PnlSale[] | null>(null);
  useEffect(() => {
    void supabase
      .from('sales')
      .select('*')
      .then(
        ({ data }) => setSales((data ?? []) as PnlSale[]),
        () => setSales([]),
      );
  }, []);
  const seeded = params.get('sales');
  if (seeded) return <ProfitLossCard sales={JSON.parse(seeded) as PnlSale[]} rates={rates} />;
  return sales ? <ProfitLossCard sales={sales} rates={rates} /> : null;
}

export function HarnessApp() {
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
            <Theme />
            <HaciendaProvider key={userId}>
              <FarmBar />
              <HaciendaScopeBoundary>
                <div className="p-4">
                  <Suspense fallback={<p>Cargando pantalla...</p>}>
                    {view === 'personnel' && <Personnel onNavigate={() => {}} />}
                    {view === 'expenses' && <ExpensesTab rates={rates} />}
                    {view === 'pnl' && <SalesThenCard />}
                  </Suspense>
                </div>
              </HaciendaScopeBoundary>
            </HaciendaProvider>
          </ThemeProvider>
        </ProfileProvider>
      </AuthProvider>
    </QueryClientProvider>
  );
}
