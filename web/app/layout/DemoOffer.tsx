import { lazy, Suspense, useState } from 'react';
import { useAuth } from '@/access/auth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { farmFlagKey, globalFlagKey, isFlagSet } from '@/demo/demoPromptFlags';

// The offer carries the demo generator and its confetti: fetched only while it may still be
// offered to this user, never for one who has answered it.
const DemoDataPrompt = lazy(() => import('@/demo').then((m) => ({ default: m.DemoDataPrompt })));

const offerOpen = (userId: string, farmId: string) =>
  !isFlagSet(globalFlagKey(userId)) && !isFlagSet(farmFlagKey(userId, farmId));

/** The demo data offer, from the moment its flags leave it open for the user and farm. */
export function DemoOffer() {
  const { user } = useAuth();
  const { activeHaciendaId } = useHacienda();
  const due = user && activeHaciendaId ? offerOpen(user.id, activeHaciendaId) : false;
  // Once mounted it stays: its own answer sets the flags, and must not cut its closing short.
  const [wanted, setWanted] = useState(due);
  if (due && !wanted) setWanted(true);
  if (!wanted) return null;
  return (
    <Suspense fallback={null}>
      <DemoDataPrompt />
    </Suspense>
  );
}
