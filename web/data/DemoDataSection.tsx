import { useCallback, useEffect, useRef, useState } from 'react';
import { Loader2, Trash2 } from 'lucide-react';
import { demoRemovalText, demoRowsLeft, hasDemoData, removeDemoData } from '@/demo';
import type { ConfirmRequest } from '@/ui/notices';
import { failureText } from '@/ui/notices/failureText';
import { StatusBox } from './StatusBox';

interface DemoDataSectionProps {
  userId: string;
  confirm: (request: ConfirmRequest) => Promise<boolean>;
  showSuccess: (text: string) => void;
  onRemoved: () => void;
}

/**
 * The example data's removal, offered for as long as the user's demo record exists, whatever
 * the farm holds besides: the count is of the recorded rows still in the database.
 */
export function DemoDataSection({ userId, confirm, showSuccess, onRemoved }: DemoDataSectionProps) {
  const [recorded, setRecorded] = useState(false);
  const [left, setLeft] = useState<number | null>(null);
  const [removing, setRemoving] = useState(false);
  const [result, setResult] = useState<string | null>(null);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );

  const count = useCallback(async () => {
    // The record is kept with the account's farms: any browser of the account reads it.
    const has = await hasDemoData(userId);
    if (mounted.current) setRecorded(has);
    if (!has) return;
    try {
      const n = await demoRowsLeft(userId);
      if (mounted.current) setLeft(n);
    } catch (error) {
      console.error('Could not count the demo rows:', error);
    }
  }, [userId]);

  useEffect(() => {
    void count();
  }, [count]);

  const onRemove = async () => {
    const ok = await confirm({
      title: 'Limpiar datos de ejemplo',
      message:
        'Se borrarán los datos de ejemplo que siguen como se cargaron. Lo que registraste o cambiaste tú se conserva.',
      confirmText: 'Limpiar',
      cancelText: 'Cancelar',
      type: 'warning',
    });
    if (!ok) return;
    setRemoving(true);
    setResult(null);
    try {
      const outcome = await removeDemoData(userId);
      const text = demoRemovalText(outcome);
      onRemoved();
      if (!mounted.current) return;
      setResult(`✅ ${text}`);
      setRecorded(await hasDemoData(userId));
      showSuccess(text);
    } catch (error) {
      console.error('Failed to clean demo data:', error);
      if (mounted.current)
        setResult(`❌ No se pudieron borrar los datos de ejemplo: ${failureText(error)} Intenta de nuevo.`);
    } finally {
      if (mounted.current) setRemoving(false);
    }
  };

  if (!recorded && !result) return null;
  return (
    <section className="space-y-3" data-testid="demo-data-section">
      <hr className="border-edge" />
      <h3 className="font-semibold text-content">✨ Datos de ejemplo</h3>
      {recorded && (
        <div className="space-y-3 rounded-xl border-2 border-dashed border-edge p-4 text-center">
          <p className="text-sm text-content-dim" data-testid="demo-rows-left">
            {left === null
              ? 'Tu cuenta tiene datos de ejemplo cargados.'
              : `Quedan ${left} registros de ejemplo en tu cuenta.`}
          </p>
          <button
            type="button"
            className="btn btn-danger"
            disabled={removing}
            onClick={() => void onRemove()}
          >
            {removing ? (
              <>
                <Loader2 size={16} className="animate-spin" aria-hidden="true" /> Limpiando...
              </>
            ) : (
              <>
                <Trash2 size={16} aria-hidden="true" /> Limpiar datos de ejemplo
                {left !== null ? ` (${left})` : ''}
              </>
            )}
          </button>
        </div>
      )}
      {result && <StatusBox text={result} testId="demo-result" />}
    </section>
  );
}
