import { useState } from 'react';
import { ListChecks, Loader2 } from 'lucide-react';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { failureText } from '@/ui/notices/failureText';
import { StatusBox } from './StatusBox';
import { loadRuleBreaks, ruleBreakPlace, type RuleBreak } from './ruleBreaks/ruleBreaksService';

type Outcome = { breaks: RuleBreak[] } | { failure: string };

/**
 * "Revisar registros": runs the database's check of the farm's record rules and lists the rows
 * that break one, kept from before the rule or written around it, so the owner can mend them.
 */
export function RuleBreaksSection() {
  const { activeHaciendaId } = useHacienda();
  const [checking, setChecking] = useState(false);
  const [outcome, setOutcome] = useState<Outcome | null>(null);

  const check = async () => {
    if (!activeHaciendaId) {
      setOutcome({ failure: 'Elige una finca para revisar sus registros.' });
      return;
    }
    setChecking(true);
    setOutcome(null);
    try {
      setOutcome({ breaks: await loadRuleBreaks(activeHaciendaId) });
    } catch (error) {
      setOutcome({ failure: failureText(error) });
    } finally {
      setChecking(false);
    }
  };

  return (
    <section className="space-y-3" data-testid="rule-breaks">
      <h3 className="flex items-center gap-2 font-semibold text-content">
        <ListChecks size={18} aria-hidden="true" /> Revisar registros
      </h3>
      <div className="space-y-3 rounded-xl border-2 border-dashed border-edge p-4 text-center">
        <p className="text-sm text-content-dim">
          Busca registros guardados que no cumplen las reglas de la finca (fechas, madres, lactaciones,
          cantidades de cabezas, lotes, préstamos) para que puedas corregirlos.
        </p>
        <button type="button" className="btn btn-primary" disabled={checking} onClick={() => void check()}>
          {checking ? (
            <>
              <Loader2 size={16} className="animate-spin" aria-hidden="true" /> Revisando...
            </>
          ) : (
            'Revisar registros'
          )}
        </button>
        {outcome && 'failure' in outcome && (
          <StatusBox
            text={`❌ No se pudieron revisar los registros: ${outcome.failure}`}
            testId="rule-breaks-result"
          />
        )}
        {outcome && 'breaks' in outcome && outcome.breaks.length === 0 && (
          <StatusBox text="✅ Ningún registro rompe una regla de la finca." testId="rule-breaks-result" />
        )}
        {outcome && 'breaks' in outcome && outcome.breaks.length > 0 && (
          <div role="status" data-testid="rule-breaks-result" className="space-y-2 text-left text-sm">
            <p className="font-semibold text-semantic-warning">
              {outcome.breaks.length === 1
                ? '1 registro no cumple una regla de la finca:'
                : `${outcome.breaks.length} registros no cumplen una regla de la finca:`}
            </p>
            <ul className="space-y-1">
              {outcome.breaks.map((b) => (
                <li
                  key={`${b.rule}|${b.table_name}|${b.row_id}`}
                  className="rounded-lg border border-edge px-3 py-2 text-content"
                >
                  <span className="mr-2 rounded bg-semantic-warning/15 px-1.5 py-0.5 text-xs font-semibold">
                    {ruleBreakPlace(b.table_name)}
                  </span>
                  {b.detail}
                </li>
              ))}
            </ul>
          </div>
        )}
      </div>
    </section>
  );
}
