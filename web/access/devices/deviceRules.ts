/** How the owner hands an invitation over; the validity is a label, the service sets the end. */
export const PAIRING_METHODS = [
  {
    id: 'whatsapp_link',
    label: 'WhatsApp',
    description: 'Comparte un link por WhatsApp',
    validity: '10 min',
  },
  {
    id: 'qr_in_person',
    label: 'QR presencial',
    description: 'Escanea el QR cara a cara',
    validity: '5 min',
  },
  {
    id: 'manual_code',
    label: 'Código manual',
    description: 'Para uso diferido',
    validity: '7 días',
  },
] as const;

export type PairingMethod = (typeof PAIRING_METHODS)[number]['id'];

/** WhatsApp's public share-link address; the message goes in its `text` parameter. */
export const WHATSAPP_SHARE_URL = 'https://wa.me/';

/** Time since a device was last seen: whole seconds, minutes, hours or days. */
export function formatLastSeen(lastSeenAt: string, now: number = Date.now()): string {
  const seconds = Math.floor((now - Date.parse(lastSeenAt)) / 1000);
  if (seconds < 60) return 'hace segs';
  if (seconds < 3600) return `hace ${Math.floor(seconds / 60)} min`;
  if (seconds < 86_400) return `hace ${Math.floor(seconds / 3600)} h`;
  return `hace ${Math.floor(seconds / 86_400)} d`;
}

/** The WhatsApp message: a greeting (with the name when there is one), the link, its time. */
export function pairingShareText(url: string, name?: string | null): string {
  const greeting = name
    ? `Hola ${name}, vincula tu dispositivo a Corralix:`
    : 'Hola, vincula tu dispositivo a Corralix:';
  return [greeting, url, 'Este link expira en 10 minutos.'].join('\n\n');
}

/** The share-link address that opens WhatsApp with the message. */
export function whatsappShareUrl(url: string, name?: string | null): string {
  return `${WHATSAPP_SHARE_URL}?text=${encodeURIComponent(pairingShareText(url, name))}`;
}

/** The pairing screen's text for a failed redeem. */
export function pairingErrorText(message: string): string {
  if (message.includes('invalid_or_expired')) {
    return 'El código expiró o ya fue usado. Pídele al dueño un link nuevo.';
  }
  if (message.includes('Rate limit')) return 'Demasiados intentos. Espera un minuto.';
  return message || 'Error desconocido';
}
