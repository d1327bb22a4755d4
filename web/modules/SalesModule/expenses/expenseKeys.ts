export const expenseKeys = {
  all: ['expenses'] as const,
  farm: (haciendaId: string | null) => ['expenses', haciendaId] as const,
};
