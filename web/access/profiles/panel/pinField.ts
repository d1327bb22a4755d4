/** What a PIN field keeps of the typed text: its digits, at most six. */
export function digitsOnly(text: string): string {
  return text.replace(/\D/g, '').slice(0, 6);
}

export function validPin(pin: string): boolean {
  return /^\d{4,6}$/.test(pin);
}
