import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { Check, Delete, Loader2 } from 'lucide-react';
import { profileInitials } from './profileRules';
import type { PinCheckReply } from './profileService';
import { useEscapeLayer } from '@/ui/dialogs';
import { failureText } from '@/ui/notices/failureText';

type PadState = 'idle' | 'submitting' | 'success' | 'error';

interface Props {
  profile: { display_name: string; avatar_color: string; role_name: string };
  onSubmit: (pin: string) => Promise<PinCheckReply>;
  onSuccess: () => void;
  onCancel?: () => void;
  autoSubmitLength?: number;
  title?: string;
}

const MAX_DIGITS = 6;

function vibrate(pattern: number | number[]) {
  try {
    navigator.vibrate?.(pattern);
  } catch {
    // no vibration here
  }
}

/** Minutes, a colon and two-digit seconds. */
export function formatCountdown(seconds: number): string {
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

/** Whole seconds left until `end`, taken up to the next second, never below 0. */
export function secondsUntil(end: number, now: number = Date.now()): number {
  return Math.max(0, Math.ceil((end - now) / 1000));
}

function errorText(reply: PinCheckReply): string {
  switch (reply.error) {
    case 'pin_locked':
      return 'Perfil bloqueado temporalmente';
    case 'invalid_pin':
      return 'PIN incorrecto';
    case 'profile_not_found':
      return 'Perfil no disponible';
    default:
      return reply.error || 'Error al validar';
  }
}

/** The PIN pad of a local profile: digits by touch or keyboard, checked by the service. */
export function PinPad({ profile, onSubmit, onSuccess, onCancel, autoSubmitLength = 6, title }: Props) {
  const [digits, setDigits] = useState('');
  const [state, setState] = useState<PadState>('idle');
  const [lockEnd, setLockEnd] = useState<number | null>(null);
  const [triesLeft, setTriesLeft] = useState<number | null>(null);
  const [message, setMessage] = useState('');
  const [now, setNow] = useState(() => Date.now());
  const inFlight = useRef(false);
  const success = useRef(onSuccess);
  success.current = onSuccess;

  const remaining = lockEnd === null ? 0 : secondsUntil(lockEnd, now);
  const locked = remaining > 0;

  useEffect(() => {
    if (lockEnd === null) return;
    const tick = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(tick);
  }, [lockEnd]);

  useEffect(() => {
    if (lockEnd !== null && !locked) setLockEnd(null);
  }, [lockEnd, locked]);

  const submit = useCallback(
    async (pin: string) => {
      if (inFlight.current || pin.length < 4 || pin.length > MAX_DIGITS) return;
      inFlight.current = true;
      setState('submitting');
      setMessage('');
      let reply: PinCheckReply;
      try {
        reply = await onSubmit(pin);
      } catch (cause) {
        reply = { ok: false, error: failureText(cause, 'Error de red') };
      }
      if (reply.ok) {
        setState('success');
        vibrate([20, 30, 20]);
        setTimeout(() => success.current(), 350);
        return;
      }
      setState('error');
      vibrate([60, 40, 60]);
      if (reply.error === 'pin_locked') {
        setLockEnd(reply.locked_until ? Date.parse(reply.locked_until) : null);
        setNow(Date.now());
      }
      if (reply.error === 'invalid_pin') setTriesLeft(reply.attempts_remaining ?? null);
      setMessage(errorText(reply));
      setDigits('');
      setTimeout(() => {
        inFlight.current = false;
        setState('idle');
      }, 600);
    },
    [onSubmit],
  );

  const busy = state === 'submitting' || state === 'success';
  const addDigit = useCallback(
    (digit: string) => {
      if (locked || busy) return;
      setDigits((typed) => {
        if (typed.length >= MAX_DIGITS) return typed;
        vibrate(8);
        return typed + digit;
      });
    },
    [locked, busy],
  );
  const removeDigit = useCallback(() => {
    if (locked || busy) return;
    setDigits((typed) => {
      if (!typed) return typed;
      vibrate(6);
      return typed.slice(0, -1);
    });
  }, [locked, busy]);

  // The pad submits by itself once the last digit is in.
  useEffect(() => {
    if (digits.length !== autoSubmitLength || state !== 'idle') return;
    const timer = setTimeout(() => void submit(digits), 80);
    return () => clearTimeout(timer);
  }, [digits, autoSubmitLength, state, submit]);

  const confirmable = digits.length >= 4 && digits.length < autoSubmitLength && state === 'idle';

  useEffect(() => {
    if (state === 'success') return;
    const onKey = (event: KeyboardEvent) => {
      if (/^[0-9]$/.test(event.key)) {
        event.preventDefault();
        addDigit(event.key);
      } else if (event.key === 'Backspace') {
        event.preventDefault();
        removeDigit();
      } else if (event.key === 'Enter') {
        event.preventDefault();
        if (digits.length >= 4 && state === 'idle') void submit(digits);
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [state, addDigit, removeDigit, digits, submit]);
  useEscapeLayer(state !== 'success' && Boolean(onCancel), onCancel ?? null);

  let status: ReactNode = null;
  if (locked) {
    status = <span>Bloqueado por {formatCountdown(remaining)}</span>;
  } else if (state === 'error') {
    status = (
      <span>
        {message}
        {triesLeft !== null && triesLeft > 0 && (
          <span className="ml-2">
            ({triesLeft}
            {triesLeft === 1 ? ' intento' : ' intentos'})
          </span>
        )}
      </span>
    );
  } else if (state === 'success') {
    status = (
      <span className="inline-flex items-center gap-1 text-semantic-success">
        <Check size={16} aria-hidden="true" /> Bienvenido
      </span>
    );
  } else if (state === 'submitting') {
    status = (
      <span className="inline-flex items-center gap-1">
        <Loader2 size={16} className="animate-spin" aria-hidden="true" /> Validando…
      </span>
    );
  }

  const keypadOff = locked || busy;
  const key = 'flex h-[72px] w-[72px] items-center justify-center rounded-full text-2xl font-semibold';
  return (
    <div className="flex flex-col items-center gap-3 p-6 text-center">
      <div
        className="flex h-20 w-20 items-center justify-center rounded-full text-2xl font-bold text-white"
        style={{ backgroundColor: profile.avatar_color, boxShadow: `0 8px 24px ${profile.avatar_color}40` }}
        aria-hidden="true"
      >
        {profileInitials(profile.display_name)}
      </div>
      {title && <p className="text-sm text-content-dim">{title}</p>}
      <h2 className="text-xl font-bold text-content">{profile.display_name}</h2>
      <p className="text-sm text-content-dim">{profile.role_name}</p>
      <div
        className={`flex gap-3 ${state === 'error' ? 'animate-shake' : ''}`}
        aria-label={`${digits.length} dígitos`}
      >
        {Array.from({ length: MAX_DIGITS }, (_, i) => (
          <span
            key={i}
            data-filled={i < digits.length}
            className="h-[14px] w-[14px] rounded-full border border-edge"
            style={
              i < digits.length
                ? { backgroundColor: state === 'error' ? '#ef4444' : profile.avatar_color }
                : undefined
            }
          />
        ))}
      </div>
      <div className="min-h-[24px] text-sm text-content" role="status">
        {status}
      </div>
      <div
        className="grid grid-cols-3 gap-4"
        style={{ opacity: locked ? 0.4 : 1, pointerEvents: keypadOff ? 'none' : undefined }}
      >
        {['1', '2', '3', '4', '5', '6', '7', '8', '9'].map((d) => (
          <button
            key={d}
            type="button"
            className={`${key} bg-surface-hover text-content`}
            onClick={() => addDigit(d)}
          >
            {d}
          </button>
        ))}
        <button
          type="button"
          className={`${key} text-content-dim`}
          aria-label="Cancelar"
          disabled={!onCancel}
          onClick={() => onCancel?.()}
        >
          X
        </button>
        <button
          type="button"
          className={`${key} bg-surface-hover text-content`}
          onClick={() => addDigit('0')}
        >
          0
        </button>
        <button
          type="button"
          className={`${key} text-content-dim`}
          aria-label="Borrar"
          disabled={digits.length === 0}
          onClick={removeDigit}
        >
          <Delete size={24} aria-hidden="true" />
        </button>
      </div>
      {confirmable && (
        <button
          type="button"
          className="btn mt-2 text-white"
          style={{ backgroundColor: profile.avatar_color }}
          onClick={() => void submit(digits)}
        >
          Confirmar
        </button>
      )}
    </div>
  );
}
