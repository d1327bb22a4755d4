import { useCallback, useEffect, useRef, useState } from 'react';
import { Beef, X } from 'lucide-react';
import { Modal } from '@/ui/dialogs/Modal';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { getAnimalById } from '../animals/animalService';
import { getServiceContext, sharedServiceContext } from '../serviceContext';
import type { Animal } from '../animals/animalTypes';
import { animalHasEvents } from '../events/traceabilityService';
import type { FichaTab } from './animalFichaContext';
import { completenessTone, computeFichaCompleteness } from './fichaCompleteness';
import { loadFichaTabAvailability } from './fichaService';
import {
  activeFichaTab,
  fichaStatusLabel,
  fichaStatusTone,
  visibleFichaTabs,
  type FichaTabAvailability,
} from './fichaTabs';
import { FichaSection } from './FichaSection';
import { Placeholders, TONE_TEXT } from './fichaUi';

export interface AnimalFichaModalProps {
  animalId: string | null;
  animalCode: string | null;
  initialTab: FichaTab;
  onClose: () => void;
  onNavigate: (animalId: string, code: string) => void;
}

/** The animal record: header, tabs and one section at a time. */
export default function AnimalFichaModal({
  animalId,
  animalCode,
  initialTab,
  onClose,
  onNavigate,
}: AnimalFichaModalProps) {
  const [animal, setAnimal] = useState<Animal | null>(null);
  const [hasEvents, setHasEvents] = useState(false);
  const [availability, setAvailability] = useState<FichaTabAvailability | null>(null);
  const [loading, setLoading] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const [tab, setTab] = useState<FichaTab>(initialTab);
  const [build, setBuild] = useState(0);
  // The account and farm of the record's load: its sections read them without a session read
  // of their own.
  const [readContext, setReadContext] = useState(() => getServiceContext);
  const loadId = useRef(0);

  const load = useCallback(async (id: string) => {
    const mine = ++loadId.current;
    setLoading(true);
    setFailure(null);
    const context = sharedServiceContext();
    try {
      // The record's score asks only whether the feed has an event, not for the feed itself.
      const [found, anyEvent, tabs] = await Promise.all([
        getAnimalById(id, context),
        animalHasEvents(id),
        loadFichaTabAvailability(id),
      ]);
      if (mine !== loadId.current) return;
      setAnimal(found);
      setHasEvents(anyEvent);
      setAvailability(tabs);
    } catch (error) {
      if (mine !== loadId.current) return;
      // A record that could not be read is not a missing animal.
      setFailure(error ?? new Error());
      setAnimal(null);
      setHasEvents(false);
      setAvailability(null);
    } finally {
      if (mine === loadId.current) {
        setReadContext(() => context);
        setLoading(false);
        setBuild((n) => n + 1);
      }
    }
  }, []);

  useEffect(() => {
    if (!animalId) {
      loadId.current++;
      setAnimal(null);
      return;
    }
    setTab(initialTab);
    void load(animalId);
  }, [animalId, initialTab, load]);

  const refresh = useCallback(() => {
    if (animalId) void load(animalId);
  }, [animalId, load]);

  const shown = visibleFichaTabs(animal?.sex, availability);
  const active = activeFichaTab(tab, shown);
  const score = animal ? computeFichaCompleteness(animal, hasEvents ? 1 : 0) : 0;
  const subtitle = animal
    ? [
        animal.code,
        animal.animal_type || null,
        animal.sex && animal.sex !== 'desconocido' ? animal.sex : null,
        animal.breed || null,
      ]
        .filter(Boolean)
        .join(' · ')
    : '';

  return (
    <Modal
      isOpen={animalId !== null}
      onClose={onClose}
      size="xl"
      className="max-w-[56rem]"
      labelledBy="ficha-title"
    >
      <div
        data-testid="animal-ficha"
        className="flex max-h-[90vh] flex-col overflow-hidden rounded-2xl border border-edge bg-surface-card text-content shadow-2xl sm:max-h-[85vh]"
      >
        <header className="flex items-center gap-3 border-b border-edge px-5 py-4">
          <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-accent/15 text-accent">
            <Beef size={20} />
          </div>
          <div className="min-w-0 flex-1">
            {loading ? (
              <div className="h-5 w-40 animate-pulse rounded bg-content/10" aria-hidden />
            ) : (
              <h2 id="ficha-title" className="truncate text-lg font-semibold">
                {animal ? animal.display_name || animal.code : 'Ficha Animal'}
              </h2>
            )}
            {animal && !loading && <p className="truncate text-xs text-content-dim">{subtitle}</p>}
          </div>
          {animal && <CompletenessGauge score={score} />}
          {animal && (
            <span
              data-testid="ficha-status"
              className={`rounded-full px-2.5 py-1 text-xs font-medium ${TONE_TEXT[fichaStatusTone(animal.status)]} bg-content/5`}
            >
              {fichaStatusLabel(animal.status)}
            </span>
          )}
          <button
            type="button"
            onClick={onClose}
            aria-label="Cerrar ficha"
            className="rounded-lg p-2 text-content-dim hover:bg-surface-hover"
          >
            <X size={18} />
          </button>
        </header>
        <nav className="flex gap-1.5 overflow-x-auto border-b border-edge px-4 py-2" role="tablist">
          {shown.map((t) => (
            <button
              key={t.id}
              type="button"
              role="tab"
              aria-selected={t.id === active}
              onClick={() => setTab(t.id)}
              className={`shrink-0 rounded-full px-3 py-1 text-sm ${
                t.id === active
                  ? 'bg-accent/15 font-medium text-accent'
                  : 'text-content-dim hover:bg-surface-hover'
              }`}
            >
              {t.label}
            </button>
          ))}
        </nav>
        <div className="min-h-0 flex-1 overflow-y-auto p-5">
          {loading ? (
            <Placeholders count={4} />
          ) : animal ? (
            <FichaSection
              key={`${active}-${build}`}
              tab={active}
              animal={animal}
              animalCode={animalCode ?? animal.code}
              refresh={refresh}
              onNavigate={onNavigate}
              readContext={readContext}
            />
          ) : failure ? (
            <LoadFailure title="No se pudo cargar la ficha del animal" failure={failure} onRetry={refresh} />
          ) : (
            <p className="py-10 text-center text-content-dim">Animal no encontrado</p>
          )}
        </div>
      </div>
    </Modal>
  );
}

const GAUGE = 36;
const STROKE = 3;

function CompletenessGauge({ score }: { score: number }) {
  const radius = (GAUGE - 6) / 2;
  const circumference = 2 * Math.PI * radius;
  const tone = TONE_TEXT[completenessTone(score)];
  return (
    <div
      className={`relative shrink-0 ${tone}`}
      style={{ width: GAUGE, height: GAUGE }}
      title={`Completitud: ${score}%`}
      data-testid="ficha-completeness"
      data-tone={completenessTone(score)}
    >
      <svg width={GAUGE} height={GAUGE} className="-rotate-90">
        <circle
          cx={GAUGE / 2}
          cy={GAUGE / 2}
          r={radius}
          fill="none"
          stroke="currentColor"
          strokeOpacity={0.15}
          strokeWidth={STROKE}
        />
        <circle
          cx={GAUGE / 2}
          cy={GAUGE / 2}
          r={radius}
          fill="none"
          stroke="currentColor"
          strokeWidth={STROKE}
          strokeLinecap="round"
          strokeDasharray={circumference}
          strokeDashoffset={circumference * (1 - score / 100)}
          style={{ transition: 'stroke-dashoffset 0.5s' }}
        />
      </svg>
      <span className="absolute inset-0 flex items-center justify-center text-[9px] font-bold">{score}</span>
    </div>
  );
}
