import { useCallback, useEffect, useRef, useState } from 'react';
import { isDesktopShell } from '../bridge';
import { getDismissedVersion, setDismissedVersion } from './dismissedVersion';
import {
  checkForUpdate,
  downloadUpdate,
  hookWindowClose,
  installUpdate,
  openExternalUpdate,
} from './updateService';
import type { AvailableUpdate } from './updateTypes';

export type NotifierStatus = 'idle' | 'available' | 'downloading' | 'ready_to_install' | 'failed';

export interface UpdateFlow {
  update: AvailableUpdate | null;
  status: NotifierStatus;
  noticeShown: boolean;
  dialogShown: boolean;
  message: string | null;
  progress: { downloaded: number; contentLength: number | null };
  accept: () => void;
  installNow: () => void;
  putOff: () => void;
  closeNotice: () => void;
  showDialog: () => void;
  hideDialog: () => void;
}

const errorText = (error: unknown, fallback: string) => (error instanceof Error ? error.message : fallback);

/** The notifier's state: one check when mounted, then the user's choices. */
export function useUpdateFlow(): UpdateFlow {
  const [update, setUpdate] = useState<AvailableUpdate | null>(null);
  const [status, setStatus] = useState<NotifierStatus>('idle');
  const [noticeShown, setNoticeShown] = useState(false);
  const [dialogShown, setDialogShown] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [progress, setProgress] = useState<UpdateFlow['progress']>({ downloaded: 0, contentLength: null });
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    void checkForUpdate().then((found) => {
      if (!found || !mounted.current || found.version === getDismissedVersion()) return;
      setUpdate(found);
      setStatus('available');
      setNoticeShown(true);
    });
    return () => {
      mounted.current = false;
    };
  }, []);

  const fail = useCallback((text: string) => {
    if (!mounted.current) return;
    setStatus('failed');
    setMessage(text);
    setNoticeShown(true);
  }, []);

  const accept = useCallback(() => {
    // One download at a time: the notice's button stays on screen while the package comes down.
    if (!update || status === 'downloading') return;
    if (update.strategy === 'desktop_exit_install') {
      setStatus('downloading');
      setMessage(null);
      setDialogShown(true);
      setProgress({ downloaded: 0, contentLength: null });
      downloadUpdate((event) => {
        if (!mounted.current) return;
        if (event.event === 'started') setProgress({ downloaded: 0, contentLength: event.content_length });
        else if (event.event === 'progress')
          setProgress({ downloaded: event.downloaded_bytes ?? 0, contentLength: event.content_length });
      }).then(
        () => {
          if (!mounted.current) return;
          setStatus('ready_to_install');
          setNoticeShown(true);
          setMessage('Actualizacion lista para aplicar al cerrar la aplicacion.');
        },
        (error: unknown) => fail(errorText(error, 'No se pudo descargar la actualizacion.')),
      );
      return;
    }
    openExternalUpdate(update).then(
      () => {
        setDismissedVersion(update.version);
        setNoticeShown(false);
        setDialogShown(false);
      },
      (error: unknown) => fail(errorText(error, 'No se pudo abrir la actualizacion externa.')),
    );
  }, [update, status, fail]);

  const installNow = useCallback(() => {
    setDialogShown(true);
    setStatus('downloading');
    setMessage('Instalando actualizacion...');
    installUpdate().catch(() => fail('No se pudo instalar la actualizacion.'));
  }, [fail]);

  const putOff = useCallback(() => {
    if (update) setDismissedVersion(update.version);
    setDialogShown(false);
    setNoticeShown(false);
  }, [update]);

  const closeNotice = useCallback(() => {
    if (status === 'ready_to_install') setNoticeShown(false);
    else putOff();
  }, [status, putOff]);

  // While a downloaded package waits, closing the window installs it instead.
  useEffect(() => {
    if (!isDesktopShell() || !update || status !== 'ready_to_install') return;
    if (update.strategy !== 'desktop_exit_install') return;
    let running = false;
    let unhook: (() => void) | null = null;
    let active = true;
    hookWindowClose((event) => {
      // A second close while the installer starts lets the window go.
      if (running) return;
      running = true;
      event.preventDefault();
      installUpdate()
        .catch(() => {
          // The package is gone or would not start: say so and unhook, so the next close is an
          // ordinary one rather than a window that can never be closed.
          fail('No se pudo instalar la actualizacion.');
        })
        .finally(() => {
          running = false;
        });
    }).then(
      (stop) => {
        if (active) unhook = stop;
        else stop();
      },
      (error: unknown) => console.warn('No se pudo preparar la instalacion al cerrar:', error),
    );
    return () => {
      active = false;
      unhook?.();
    };
  }, [update, status, fail]);

  return {
    update,
    status,
    noticeShown,
    dialogShown,
    message,
    progress,
    accept,
    installNow,
    putOff,
    closeNotice,
    showDialog: () => setDialogShown(true),
    hideDialog: () => setDialogShown(false),
  };
}
