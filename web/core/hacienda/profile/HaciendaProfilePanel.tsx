import { Suspense, useEffect, useRef, useState } from 'react';
import { AlertCircle, Check, Upload } from 'lucide-react';
import { AccountPasswordCard, useAuth } from '@/access/auth';
import { AvatarPicker, UserAvatar } from '@/ui/avatar';
import type { ConfirmRequest } from '@/ui/notices/confirmTypes';
import { useHacienda } from '../useHacienda';
import { HaciendaManageList } from '../trash/HaciendaManageList';
import { FarmTimeZoneSection } from './FarmTimeZoneSection';
import { logoFileProblem, rifChanged, statusText, statusTone, type ProfileStatus } from './profileStatus';

interface Props {
  onOpenTrash: () => void;
  confirm: (request: ConfirmRequest) => Promise<boolean>;
  showSuccess: (message: string) => void;
  showError: (message: string) => void;
}

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(file);
  });
}

/** The active farm's name, logo and tax id, the user's avatar and account, and the farm list. */
export function HaciendaProfilePanel({ onOpenTrash, confirm, showSuccess, showError }: Props) {
  const { user } = useAuth();
  const {
    activeHacienda,
    config,
    getDisplayName,
    getLogoUrl,
    updateLogo,
    updateNombre,
    updateRif,
    resetToDefault,
  } = useHacienda();
  const [name, setName] = useState(() => getDisplayName());
  const [rif, setRif] = useState(() => activeHacienda?.rif_id ?? '');
  const [busy, setBusy] = useState(false);
  const [rifBusy, setRifBusy] = useState(false);
  const [status, setStatus] = useState<ProfileStatus>(null);
  const [pickerOpen, setPickerOpen] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!status?.startsWith('✅')) return;
    const timer = setTimeout(() => setStatus(null), 3000);
    return () => clearTimeout(timer);
  }, [status]);

  const run = async (action: () => Promise<string>, failure: string, flag = setBusy) => {
    setStatus(null);
    flag(true);
    try {
      setStatus(await action());
    } catch {
      setStatus(failure);
    } finally {
      flag(false);
    }
  };

  const chooseLogo = async (file: File | undefined) => {
    if (fileInput.current) fileInput.current.value = '';
    if (!file) return;
    setStatus(null);
    const problem = logoFileProblem(file);
    if (problem) {
      setStatus(problem);
      return;
    }
    setBusy(true);
    let dataUrl: string;
    try {
      dataUrl = await readAsDataUrl(file);
    } catch {
      setBusy(false);
      setStatus('❌ Error al procesar la imagen');
      return;
    }
    setBusy(false);
    await run(async () => {
      await updateLogo(dataUrl);
      return '✅ Logo actualizado correctamente';
    }, '❌ Error al guardar el logo');
  };

  const removeLogo = async () => {
    setStatus(null);
    const yes = await confirm({
      title: 'Eliminar Logo',
      message: '¿Eliminar el logo personalizado y volver al logo por defecto?',
      confirmText: 'Confirmar',
      cancelText: 'Cancelar',
      type: 'danger',
    });
    if (!yes) return;
    await run(async () => {
      await updateLogo(null);
      return '✅ Logo restablecido al valor por defecto';
    }, '❌ Error al eliminar el logo');
  };

  const saveName = async () => {
    setStatus(null);
    if (!name.trim()) {
      setStatus('❌ El nombre no puede estar vacío');
      return;
    }
    await run(async () => {
      await updateNombre(name.trim());
      return '✅ Nombre guardado correctamente';
    }, '❌ Error al guardar el nombre');
  };

  const saveRif = () =>
    run(
      async () => {
        await updateRif(rif.trim() || null);
        return '✅ RIF / ID guardado correctamente';
      },
      '❌ Error al guardar el RIF',
      setRifBusy,
    );

  const reset = async () => {
    setStatus(null);
    const yes = await confirm({
      title: 'Restablecer Perfil',
      message: '¿Restablecer todo el perfil de hacienda a los valores por defecto?',
      confirmText: 'Confirmar',
      cancelText: 'Cancelar',
      type: 'danger',
    });
    if (!yes) return;
    await run(async () => {
      await resetToDefault();
      setName('Mi Hacienda');
      return '✅ Perfil restablecido correctamente';
    }, '❌ Error al restablecer el perfil');
  };

  return (
    <div className="space-y-6 p-4 md:p-6">
      <div>
        <h2 className="text-xl font-bold text-content">Perfil de Hacienda</h2>
        <p className="text-sm text-content-dim">
          Personaliza el nombre y logo de tu hacienda. Estos aparecerán en reportes y la interfaz de la
          aplicación.
        </p>
      </div>
      {status && (
        <div
          role="status"
          className={`flex items-center gap-2 rounded-lg border p-3 text-sm ${
            statusTone(status) === 'success'
              ? 'border-semantic-success/40 bg-semantic-success/10 text-semantic-success'
              : 'border-semantic-danger/40 bg-semantic-danger/10 text-semantic-danger'
          }`}
        >
          {statusTone(status) === 'success' ? (
            <Check size={16} aria-label="✓" />
          ) : (
            <AlertCircle size={16} aria-label="!" />
          )}
          <span>{statusText(status)}</span>
        </div>
      )}

      {user && (
        <section className="rounded-lg border border-edge p-4">
          <h3 className="font-semibold text-content">Avatar de Usuario</h3>
          <p className="mb-3 text-xs text-content-dim">Se muestra en el sidebar junto a tu cuenta</p>
          <div className="flex items-center gap-4">
            <UserAvatar userId={user.id} email={user.email} size={64} onClick={() => setPickerOpen(true)} />
            <div className="min-w-0">
              <p className="truncate text-sm text-content">{user.email}</p>
              <button
                type="button"
                className="btn btn-ghost mt-1 text-xs"
                onClick={() => setPickerOpen(true)}
              >
                Cambiar avatar
              </button>
            </div>
          </div>
          <AvatarPicker userId={user.id} isOpen={pickerOpen} onClose={() => setPickerOpen(false)} />
        </section>
      )}

      <section className="rounded-lg border border-edge p-4">
        <h3 className="font-semibold text-content">Logo de la Hacienda</h3>
        <p className="mb-3 text-xs text-content-dim">Se muestra en el sidebar y reportes</p>
        <div className="flex flex-wrap items-center gap-4">
          <div className="relative">
            <img
              src={getLogoUrl()}
              alt="Logo de Hacienda"
              className="h-20 w-20 rounded-lg border border-edge object-contain"
            />
            {config.use_custom_logo && (
              <span className="absolute -right-2 -top-2 rounded-full bg-accent px-2 text-[10px] font-semibold text-[var(--bg-main)]">
                Personalizado
              </span>
            )}
          </div>
          <div className="flex flex-col gap-2">
            <input
              ref={fileInput}
              type="file"
              accept="image/*"
              className="hidden"
              data-testid="logo-file"
              onChange={(e) => void chooseLogo(e.target.files?.[0])}
            />
            <button
              type="button"
              className="btn btn-primary flex items-center gap-2"
              disabled={busy}
              onClick={() => fileInput.current?.click()}
            >
              <Upload size={14} aria-hidden="true" /> {busy ? 'Subiendo...' : 'Subir Nuevo Logo'}
            </button>
            {config.use_custom_logo && config.logo_url && (
              <button
                type="button"
                className="btn btn-ghost"
                disabled={busy}
                onClick={() => void removeLogo()}
              >
                Eliminar Logo Personalizado
              </button>
            )}
          </div>
        </div>
        <p className="mt-3 text-xs text-content-muted">
          Formatos recomendados: PNG o JPG. Tamaño máximo: 2MB. Se recomienda una imagen cuadrada o con fondo
          transparente.
        </p>
      </section>

      <section className="space-y-3 rounded-lg border border-edge p-4">
        <div>
          <h3 className="font-semibold text-content">Nombre de la Hacienda</h3>
          <p className="text-xs text-content-dim">Aparece en reportes y documentos</p>
        </div>
        <div className="flex gap-2">
          <input
            className="input flex-1"
            aria-label="Nombre de la Hacienda"
            placeholder="Ej: Hacienda El Paraíso"
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
          <button
            type="button"
            className="btn btn-primary"
            disabled={busy || name === getDisplayName()}
            onClick={() => void saveName()}
          >
            Guardar
          </button>
        </div>
        <hr className="border-edge" />
        <label className="block text-xs text-content-dim" htmlFor="hacienda-rif">
          RIF / ID legal (opcional) — aparece en el header de los informes exportados
        </label>
        <div className="flex gap-2">
          <input
            id="hacienda-rif"
            className="input flex-1"
            placeholder="Ej: J-12345678-9"
            maxLength={40}
            value={rif}
            onChange={(e) => setRif(e.target.value)}
          />
          <button
            type="button"
            className="btn btn-primary"
            disabled={rifBusy || !rifChanged(rif, activeHacienda?.rif_id)}
            onClick={() => void saveRif()}
          >
            Guardar
          </button>
        </div>
      </section>

      <FarmTimeZoneSection key={activeHacienda?.id ?? ''} onStatus={setStatus} />

      <Suspense fallback={<p className="text-sm text-content-dim">Cargando...</p>}>
        <AccountPasswordCard onSuccess={showSuccess} onError={showError} />
      </Suspense>

      <HaciendaManageList onOpenTrash={onOpenTrash} />

      <hr className="border-edge" />
      <button
        type="button"
        className="btn btn-ghost text-semantic-danger"
        disabled={busy}
        onClick={() => void reset()}
      >
        Restablecer todo a valores por defecto
      </button>
    </div>
  );
}
